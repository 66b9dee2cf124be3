/*
 * Turns the attributes of one directory entry into a contact row, choosing fallbacks where
 * directories store the same fact under different names. The reader first asks the server for the
 * attributes listed here, then passes each entry to contactOfEntry. A missing attribute reads as
 * empty text, and that is what sets off the fallbacks.
 */
#include "directory/LdapMapping.h"

#include <QStringList>

namespace directory {
namespace {

QString valueOf(const LdapEntry& entry, const char* name) {
    // The keys of an LdapEntry are lower case, so "givenName" has to be looked up as "givenname".
    return QString::fromUtf8(entry.value(QByteArray(name).toLower()));
}

// postalAddress lines are separated by "$"; "\24" and "\5C" stand for "$" and "\" in a line.
QString postalAddressText(const QString& value) {
    QStringList lines;
    // Splitting comes before unescaping, or a "$" written as "\24" would break its line in two.
    for (QString line : value.split(QLatin1Char('$'))) {
        // "\24" must be replaced before "\5C": "\5C24" then correctly ends as the text "\24",
        // while the other order would turn it into "$".
        line.replace(QStringLiteral("\\24"), QStringLiteral("$"))
            .replace(QStringLiteral("\\5C"), QStringLiteral("\\"), Qt::CaseInsensitive);
        line = line.trimmed();
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines.join(QStringLiteral(", "));
}

// A postalAddress with any text wins whole and is not mixed with the single fields. Otherwise
// blank parts drop out: streetAddress "5 Elm", l "York" and c "GB" give "5 Elm, York, GB".
QString addressOf(const LdapEntry& entry) {
    if (const QString postal = postalAddressText(valueOf(entry, "postalAddress"));
        !postal.isEmpty())
        return postal;
    // Active Directory's forms keep the street in streetAddress and the country's name in co.
    QString street = valueOf(entry, "street");
    if (street.trimmed().isEmpty())
        street = valueOf(entry, "streetAddress");
    QString country = valueOf(entry, "co");
    if (country.trimmed().isEmpty())
        country = valueOf(entry, "c");
    QStringList parts;
    for (const QString& part : {street, valueOf(entry, "l"), valueOf(entry, "st"),
                                valueOf(entry, "postalCode"), country}) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

// Keep this in step with contactOfEntry and addressOf: an attribute they read but this list lacks
// is not requested by default. The list is static because the reader hands the library pointers
// into it.
const QList<QByteArray>& mappedLdapAttributes() {
    static const QList<QByteArray> names = {"sn",     "givenName",     "displayName",
                                            "cn",     "homePhone",     "telephoneNumber",
                                            "mobile", "mail",          "postalAddress",
                                            "street", "streetAddress", "l",
                                            "st",     "postalCode",    "c",
                                            "co"};
    return names;
}

phonelist::ContactRow contactOfEntry(const LdapEntry& entry) {
    phonelist::ContactRow row;
    row[phonelist::kLastName] = valueOf(entry, "sn");
    row[phonelist::kFirstName] = valueOf(entry, "givenName");
    // The fallback needs both names empty; an entry with only sn keeps it. A displayName "Front
    // Desk" is not split but becomes the last name.
    if (row[phonelist::kLastName].isEmpty() && row[phonelist::kFirstName].isEmpty()) {
        const QString displayName = valueOf(entry, "displayName");
        row[phonelist::kLastName] = displayName.isEmpty() ? valueOf(entry, "cn") : displayName;
    }
    row[phonelist::kAddress] = addressOf(entry);
    row[phonelist::kHomeNumber] = valueOf(entry, "homePhone");
    row[phonelist::kWorkNumber] = valueOf(entry, "telephoneNumber");
    row[phonelist::kCellNumber] = valueOf(entry, "mobile");
    row[phonelist::kEmail] = valueOf(entry, "mail");
    return row;
}

} // namespace directory
