/*
 * Holds sample people and writes them out in three forms: the row expected in the grid, an LDIF
 * entry and a vCard. The forms read the same DirectoryPerson fields, so a field added to one
 * usually has to be added to the others or their rows stop matching. Empty fields are left out of
 * the LDIF and, apart from the name, out of the vCard. The functions keep no state between calls.
 */
#include "tests/support/DirectoryPeople.h"

#include <QStringList>

namespace tests {
namespace {

// Every value base64, so that any text is a valid LDIF value.
void appendValue(QByteArray& ldif, const char* attribute, const QString& value) {
    // An empty value drops the whole attribute, since LDAP text attributes may not hold an empty
    // string.
    if (value.isEmpty())
        return;
    // The double colon tells an LDIF reader that base64 follows: "Müller" under sn becomes "sn::
    // TcO8bGxlcg==".
    ldif += QByteArray(attribute) + ":: " + value.toUtf8().toBase64() + '\n';
}

QByteArray vCardEscaped(const QString& text) {
    QString escaped = text;
    // Backslashes go first; done later, this would double the ones just put before commas and
    // semicolons. "3, rue" becomes "3\, rue".
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral(","), QStringLiteral("\\,"))
        .replace(QStringLiteral(";"), QStringLiteral("\\;"));
    return escaped.toUtf8();
}

} // namespace

std::array<QString, 8> DirectoryPerson::row() const {
    QStringList address;
    // Joining only the parts that are filled avoids stray separators: p04 gives "Hauptstraße 1,
    // München, 80331", while p06, with a city alone, gives just "Hà Nội".
    for (const QString& part : {street, city, postalCode})
        if (!part.isEmpty())
            address.append(part);
    // The third column has no field in DirectoryPerson, so it is empty for everyone.
    return {lastName,   firstName,  QString(),  address.join(QStringLiteral(", ")),
            homeNumber, workNumber, cellNumber, email};
}

// The values fill the struct by position, so reordering its members would silently shift them. p04
// and p10 share last name, address and home number, and differ in first name and uid; p12 has a
// comma inside the street, which the vCard has to escape.
QList<DirectoryPerson> twelvePeople() {
    // uid, last, first, street, city, postal code, home, work, cell, e-mail
    return {
        {"p01", "Ångström", "Åsa", "Storgatan 3", "Göteborg", "411 38", "031-12 34 56", "", "",
         "asa@example.org"},
        {"p02", "Østergaard", "Søren", "Nørregade 7", "København", "1165", "", "+45 33 12 34 56",
         "", "soren@example.org"},
        {"p03", "Dvořák", "Antonín", "", "", "", "", "", "+420 777 123 456", ""},
        {"p04", "Müller", "Jürgen", "Hauptstraße 1", "München", "80331", "089 123456", "089 654321",
         "0171 1234567", "jm@example.org"},
        {"p05", "Çelik", "Ayşe", "İstiklal Caddesi 10", "İstanbul", "34433", "", "0212 555 11 22",
         "", "ayse@example.org"},
        {"p06", "Nguyễn", "Thị Minh", "", "Hà Nội", "", "", "", "091 234 5678", "minh@example.org"},
        {"p07", "Łukasiewicz", "Zofia", "ul. Świętokrzyska 5", "Kraków", "30-001", "12 345 67 89",
         "", "", ""},
        {"p08", "Ōtsuka", "Hiroshi", "", "東京", "100-0001", "", "03-1234-5678", "",
         "otsuka@example.org"},
        {"p09", "Šimić", "Ivana", "Ilica 12", "Zagreb", "10000", "01 234 5678", "", "091 555 666",
         "ivana@example.org"},
        {"p10", "Müller", "Anna", "Hauptstraße 1", "München", "80331", "089 123456", "", "",
         "am@example.org"},
        {"p11", "O'Brien", "Siobhán", "12 Main Street", "Dún Laoghaire", "", "", "+353 1 234 5678",
         "", "siobhan@example.org"},
        {"p12", "Zoë", "Renée", "3, rue de l'Église", "Besançon", "25000", "", "", "06 12 34 56 78",
         "renee@example.org"},
    };
}

QList<DirectoryPerson> numberedPeople(int count) {
    QList<DirectoryPerson> people;
    people.reserve(count);
    for (int i = 1; i <= count; ++i) {
        // Padding to five digits makes text order equal number order up to 99999; without it "10"
        // would sort before "2".
        const QString number = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        // The road takes the plain number and the rest the padded one: for 7, "7 Long Road" but
        // "020 7946 00007".
        people.append({QStringLiteral("n") + number, QStringLiteral("Person ") + number,
                       QStringLiteral("Given"), QStringLiteral("%1 Long Road").arg(i),
                       QStringLiteral("Townsville"), QString(), QString(),
                       QStringLiteral("020 7946 %1").arg(number), QString(),
                       QStringLiteral("person%1@example.org").arg(number)});
    }
    return people;
}

QByteArray ldifOf(const QList<DirectoryPerson>& people, const QString& base) {
    QByteArray ldif;
    for (const DirectoryPerson& person : people) {
        // The dn is written as it stands, neither base64 nor escaped, so uid and base must be
        // plain text without characters that are special in a DN.
        ldif += "dn: uid=" + person.uid.toUtf8() + ',' + base.toUtf8() + '\n';
        ldif += "objectClass: inetOrgPerson\n";
        appendValue(ldif, "uid", person.uid);
        appendValue(ldif, "sn", person.lastName);
        appendValue(ldif, "givenName", person.firstName);
        // inetOrgPerson requires both sn and cn, so a person needs a last name for the entry to be
        // accepted.
        appendValue(ldif, "cn", person.firstName + QLatin1Char(' ') + person.lastName);
        appendValue(ldif, "street", person.street);
        appendValue(ldif, "l", person.city);
        appendValue(ldif, "postalCode", person.postalCode);
        appendValue(ldif, "homePhone", person.homeNumber);
        appendValue(ldif, "telephoneNumber", person.workNumber);
        appendValue(ldif, "mobile", person.cellNumber);
        appendValue(ldif, "mail", person.email);
        // The blank line ends the entry; without it the next dn would run into this one.
        ldif += '\n';
    }
    return ldif;
}

QByteArray vCardOf(const DirectoryPerson& person) {
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    card += "UID:" + person.uid.toUtf8() + "\r\n";
    // The five parts of N are separated by bare semicolons, added after each name is escaped so
    // that only these count as separators.
    card += "N:" + vCardEscaped(person.lastName) + ';' + vCardEscaped(person.firstName) + ";;;\r\n";
    card += "FN:" + vCardEscaped(person.firstName + QLatin1Char(' ') + person.lastName) + "\r\n";
    // ADR has seven parts: post office box, extended address, street, city, region, postal code
    // and country. The unused ones stay as empty places so that the others keep their positions.
    if (!person.street.isEmpty() || !person.city.isEmpty() || !person.postalCode.isEmpty())
        card += "ADR;TYPE=HOME:;;" + vCardEscaped(person.street) + ';' + vCardEscaped(person.city) +
                ";;" + vCardEscaped(person.postalCode) + ";\r\n";
    if (!person.homeNumber.isEmpty())
        card += "TEL;TYPE=HOME:" + person.homeNumber.toUtf8() + "\r\n";
    if (!person.workNumber.isEmpty())
        card += "TEL;TYPE=WORK:" + person.workNumber.toUtf8() + "\r\n";
    if (!person.cellNumber.isEmpty())
        card += "TEL;TYPE=CELL:" + person.cellNumber.toUtf8() + "\r\n";
    if (!person.email.isEmpty())
        card += "EMAIL:" + person.email.toUtf8() + "\r\n";
    card += "END:VCARD\r\n";
    return card;
}

QByteArray vCardsOf(const QList<DirectoryPerson>& people) {
    QByteArray cards;
    for (const DirectoryPerson& person : people)
        cards += vCardOf(person);
    return cards;
}

} // namespace tests
