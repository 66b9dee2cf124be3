/*
 * Keeps the line and the bare reason apart from the combined what() text, so that the import can
 * word its own message around them.
 */
#include "phonelist/addressbook/AddressBookError.h"

#include "phonelist/model/PhoneListTable.h"

#include <QLocale>

namespace phonelist {

AddressBookError::AddressBookError(int line, const QString& reason)
    : std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(reason).toStdString()),
      m_line(line), m_reason(reason) {}

AddressBookError AddressBookError::tooManyContacts(int line) {
    // The number is grouped as the default locale does it, for example 65,532 in US English.
    return AddressBookError(line, QStringLiteral("the file holds more than %1 contacts, the most "
                                                 "a sheet can hold")
                                      .arg(QLocale().toString(kMaxRows)));
}

} // namespace phonelist
