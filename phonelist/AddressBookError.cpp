/*
 * Joins line and reason for what(), and keeps both apart for callers that reword them.
 */
#include "phonelist/AddressBookError.h"

namespace phonelist {

AddressBookError::AddressBookError(int line, const QString& reason)
    : std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(reason).toStdString()),
      m_line(line), m_reason(reason) {}

} // namespace phonelist
