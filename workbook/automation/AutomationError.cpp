/*
 * Keeps the error text as UTF-8 in std::runtime_error and converts it back for display.
 */
#include "workbook/automation/AutomationError.h"

namespace workbook {

AutomationError::AutomationError(const QString& description)
    : std::runtime_error(description.toStdString()) {}

QString AutomationError::description() const {
    return QString::fromStdString(what());
}

} // namespace workbook
