#pragma once

#include "workbook/automation/Operation.h"
#include <QString>

#include <memory>

namespace workbook {

class Workbook;
class Range;
class PageSetup;
struct WorksheetData;

// A handle on one sheet of a workbook. It stays bound to that sheet when others are deleted
// or moved; once the sheet itself is deleted every call throws AutomationError.
class Worksheet {
public:
    Worksheet(std::shared_ptr<Workbook> workbook, int sheetId);

    QString Name() const;
    // Sheet names are 1 to 31 characters, without : \ / ? * [ ], and unique in the workbook
    // regardless of letter case.
    void SetName(const QString& name) const;
    // Refused for the last sheet of a workbook. With DisplayAlerts on nothing is asked
    // either: the engine has no one to ask.
    void Delete() const;
    void Select() const; // makes it the active sheet
    int Index() const;   // 1-based position
    workbook::PageSetup PageSetup() const;
    // The smallest area holding every cell with a content or a format of its own, and every
    // row and column given a height, width or format of its own; A1 on an empty sheet.
    workbook::Range UsedRange() const;
    workbook::Range Cells() const;
    workbook::Range Range(const QString& address) const;
    workbook::Range Rows(const QString& address) const;
    workbook::Range Columns(const QString& address) const;

    std::shared_ptr<Workbook> workbook() const { return m_workbook; }
    int sheetId() const { return m_sheetId; }
    // The sheet's data, checked for use by operation.
    WorksheetData& data(Operation operation) const;

private:
    std::shared_ptr<Workbook> m_workbook;
    int m_sheetId;
};

} // namespace workbook
