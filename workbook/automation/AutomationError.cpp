#include "workbook/automation/AutomationError.h"

namespace sheet {

AutomationError::AutomationError(const QString& description)
    : std::runtime_error(description.toStdString()) {}

QString AutomationError::description() const {
    return QString::fromStdString(what());
}

} // namespace sheet
