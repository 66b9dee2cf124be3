/*
 * Checks the parts of the directory code that need no server: turning an LDAP entry into a contact
 * row, taking LDAP addresses apart, telling directory addresses from file names, and ordering
 * people. Each test hands plain values to one function and compares the result. The expected rows
 * are written as eight texts in column order and turned into a ContactRow by rowOf.
 */
#include "directory/DirectoryError.h"
#include "directory/DirectorySource.h"
#include "directory/LdapMapping.h"
#include "directory/LdapUrl.h"
#include "directory/PeopleOrder.h"

#include <gtest/gtest.h>

#include <ldap.h>

using directory::LdapEntry;
using phonelist::ContactRow;

namespace {

// Copies by position without a bounds check, so the list may not have more texts than the row has
// columns. Columns beyond a shorter list keep their default value.
ContactRow rowOf(const QStringList& texts) {
    ContactRow row;
    for (int i = 0; i < texts.size(); ++i)
        row[i] = texts[i];
    return row;
}

struct MappingCase {
    const char* what;
    // The attribute names are in lower case throughout, whatever spelling LDAP schemas use, as in
    // givenname for givenName.
    LdapEntry entry;
    QStringList expected; // the eight texts
};

TEST(LdapMapping, MapsTheAttributesToTheColumns) {
    // In a postal address "$" separates the lines and \24 and \5c stand for a literal dollar and
    // backslash. The split has to come before the escapes are undone: "Shop \24 Co$1\5c2" gives
    // the two lines "Shop $ Co" and "1\2", whereas undoing them first would cut at the wrong
    // dollar as well. A part made only of blanks, such as st here, counts as empty and adds no
    // comma. A cn used as the name goes whole into the last-name column and is not split.
    const MappingCase cases[] = {
        {"every column",
         {{"sn", "Öberg"},
          {"givenname", "Åke"},
          {"cn", "ignored"},
          {"homephone", "1"},
          {"telephonenumber", "2"},
          {"mobile", "3"},
          {"mail", "a@b.c"},
          {"postaladdress", "Box 1 $ Näsby $ 123 45"}},
         {"Öberg", "Åke", "", "Box 1, Näsby, 123 45", "1", "2", "3", "a@b.c"}},
        {"postalAddress before the parts, its escapes undone",
         {{"sn", "S"}, {"postaladdress", "Shop \\24 Co$1\\5c2"}, {"street", "ignored"}},
         {"S", "", "", "Shop $ Co, 1\\2", "", "", "", ""}},
        {"the parts joined, empty ones left out, co before c",
         {{"sn", "S"},
          {"street", "1 Road"},
          {"l", "Town"},
          {"st", " "},
          {"postalcode", "AB1"},
          {"c", "GB"},
          {"co", "United Kingdom"}},
         {"S", "", "", "1 Road, Town, AB1, United Kingdom", "", "", "", ""}},
        {"c without co, streetAddress for street",
         {{"sn", "S"}, {"streetaddress", "2 Lane"}, {"c", "DE"}},
         {"S", "", "", "2 Lane, DE", "", "", "", ""}},
        {"displayName before cn without names",
         {{"displayname", "Front Desk"}, {"cn", "desk"}},
         {"Front Desk", "", "", "", "", "", "", ""}},
        {"cn whole without names",
         {{"cn", "Meeting Room 1"}, {"telephonenumber", "100"}},
         {"Meeting Room 1", "", "", "", "", "100", "", ""}},
        {"a first name alone keeps cn out",
         {{"givenname", "Cher"}, {"cn", "Cher"}},
         {"", "Cher", "", "", "", "", "", ""}},
    };
    for (const MappingCase& c : cases)
        EXPECT_EQ(directory::contactOfEntry(c.entry), rowOf(c.expected)) << c.what;
}

TEST(LdapUrl, ReadsTheAddressAndItsDefaults) {
    // With nothing after the base DN, the scope is the whole subtree, the filter is the default
    // one for people, and no particular attributes are asked for.
    const directory::LdapTarget plain =
        directory::parseLdapUrl(QStringLiteral("ldap://127.0.0.1:3890/dc=example,dc=org"));
    EXPECT_FALSE(plain.tlsFromStart);
    EXPECT_EQ(plain.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(plain.port, 3890);
    EXPECT_EQ(plain.baseDn, QStringLiteral("dc=example,dc=org"));
    EXPECT_EQ(plain.scope, LDAP_SCOPE_SUBTREE);
    EXPECT_EQ(plain.filter, QByteArray(directory::kDefaultPeopleFilter));
    EXPECT_TRUE(plain.attributes.isEmpty());
    EXPECT_TRUE(plain.loopback);
    EXPECT_EQ(plain.server(), QStringLiteral("ldap://127.0.0.1:3890"));

    // After the base DN the parts follow in a fixed order, parted by question marks: attributes,
    // scope, filter. Percent escapes are undone, so %20 becomes a space in the filter. Without a
    // port, ldaps means 636.
    const directory::LdapTarget full = directory::parseLdapUrl(QStringLiteral(
        "ldaps://dir.example.org/ou=Staff,dc=example,dc=org?sn,mail?one?(ou=Sales%20Team)"));
    EXPECT_TRUE(full.tlsFromStart);
    EXPECT_EQ(full.port, 636);
    EXPECT_FALSE(full.loopback);
    EXPECT_EQ(full.baseDn, QStringLiteral("ou=Staff,dc=example,dc=org"));
    EXPECT_EQ(full.attributes, (QList<QByteArray>{"sn", "mail"}));
    EXPECT_EQ(full.scope, LDAP_SCOPE_ONELEVEL);
    EXPECT_EQ(full.filter, QByteArray("(ou=Sales Team)"));

    // The empty part between the two question marks keeps its place, so "base" is read as the
    // scope and not as an attribute. The port falls back to 389 for ldap.
    const directory::LdapTarget scopeOnly =
        directory::parseLdapUrl(QStringLiteral("ldap://localhost/dc=x??base"));
    EXPECT_EQ(scopeOnly.scope, LDAP_SCOPE_BASE);
    EXPECT_EQ(scopeOnly.port, 389);
    EXPECT_TRUE(scopeOnly.loopback);
    EXPECT_EQ(scopeOnly.filter, QByteArray(directory::kDefaultPeopleFilter));

    // The IPv6 loopback address counts, brackets and port notwithstanding. An address in a private
    // network does not, since it still names another machine.
    EXPECT_TRUE(directory::parseLdapUrl(QStringLiteral("ldap://[::1]:1/dc=x")).loopback);
    EXPECT_FALSE(directory::parseLdapUrl(QStringLiteral("ldap://10.0.0.1/dc=x")).loopback);
}

TEST(LdapUrl, RefusesWhatCannotBeSearched) {
    // The first two have no base DN to search under, the third has no host, the fourth lacks the
    // colon after its scheme, and the last has a scheme that is not LDAP.
    for (const char* url : {"ldap://127.0.0.1:3890/", "ldap://127.0.0.1:3890", "ldap:///dc=x",
                            "ldap//127.0.0.1/dc=x", "http://127.0.0.1/dc=x"}) {
        EXPECT_THROW(directory::parseLdapUrl(QString::fromLatin1(url)), directory::DirectoryError)
            << url;
    }
    try {
        directory::parseLdapUrl(QStringLiteral("ldap://dir.example.org:3890/"));
        ADD_FAILURE() << "no base DN taken";
    } catch (const directory::DirectoryError& e) {
        // The message must name the server and say that the base DN is what is missing, so the
        // user can mend the address.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ldap://dir.example.org:3890: ")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("base DN")));
    }
}

TEST(DirectorySource, TellsDirectoriesByTheirScheme) {
    // The scheme is recognized in capitals and after a leading blank, as a pasted address may have
    // it.
    for (const char* url : {"ldap://h/dc=x", "LDAPS://h/dc=x", "http://h/", " https://h/a/"})
        EXPECT_TRUE(directory::isDirectoryUrl(QString::fromLatin1(url))) << url;
    // "ldap" inside a file name is not enough, and neither is another scheme such as ftp or file.
    for (const char* url : {"people.vcf", "/home/me/ldap.csv", "ftp://h/", "file:///x.vcf", ""})
        EXPECT_FALSE(directory::isDirectoryUrl(QString::fromLatin1(url))) << url;
    // The user name, the password and the path are dropped, so the result can be shown in messages
    // without giving the password away. The port stays.
    EXPECT_EQ(directory::serverName(QStringLiteral("https://me:pw@dav.example.org:8443/a/b/")),
              QStringLiteral("https://dav.example.org:8443"));
}

TEST(PeopleOrder, SortsByLastNameThenFirstNameWithEmptyNamesLast) {
    // The last column numbers the rows in input order, so the expected result can be written as a
    // list of these numbers.
    phonelist::ContactRows people = {
        rowOf({"Müller", "Jürgen", "", "", "", "", "", "1"}),
        rowOf({"", "Solo", "", "", "", "", "", "2"}),
        rowOf({"Adams", "Zed", "", "", "", "", "", "3"}),
        rowOf({"Müller", "Anna", "", "", "", "", "", "4"}),
        rowOf({"Flat 10", "", "", "", "", "", "", "5"}),
        rowOf({"Flat 2", "", "", "", "", "", "", "6"}),
        rowOf({"Ångström", "Åsa", "", "", "", "", "", "7"}),
    };
    // Adams comes first, then Ångström, Flat 2 before Flat 10, Anna Müller before Jürgen, and last
    // the row without a last name. Comparing character codes instead would put Ångström after
    // Müller and Flat 10 before Flat 2.
    directory::sortPeople(people, QLocale::c());
    QStringList order;
    for (const ContactRow& row : people)
        order.append(row[phonelist::kEmail]);
    // The language-neutral order: Å with A, numbers by value.
    EXPECT_EQ(order, (QStringList{"3", "7", "6", "5", "4", "1", "2"}));
}

} // namespace
