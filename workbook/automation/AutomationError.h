#pragma once

#include <QString>

#include <stdexcept>

namespace workbook {

// Raised by every operation of the workbook engine that a spreadsheet application would
// refuse. what() and description() give the text the user sees in the error report.
class AutomationError : public std::runtime_error {
public:
    explicit AutomationError(const QString& description);
    QString description() const;
};

} // namespace workbook
