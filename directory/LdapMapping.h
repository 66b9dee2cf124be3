#pragma once

#include "phonelist/model/ContactRow.h"

#include <QByteArray>
#include <QHash>
#include <QList>

// A directory entry as a row of the list. sn and givenName give the names, or else the
// displayName or cn whole as the last name; homePhone, telephoneNumber, mobile and mail the
// numbers and the e-mail; postalAddress the address, or else street, l, st, postalCode and
// co or c joined with ", ". Spouse/Kids stays empty; multi-valued attributes give their first
// value.
namespace directory {

// The first value of each attribute, by its name in lower case, as UTF-8.
using LdapEntry = QHash<QByteArray, QByteArray>;

// The attributes the mapping reads.
const QList<QByteArray>& mappedLdapAttributes();

phonelist::ContactRow contactOfEntry(const LdapEntry& entry);

} // namespace directory
