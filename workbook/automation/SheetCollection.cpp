/*
 * Hands out the sheets of one workbook by tab position. Item() turns the position into the sheet's
 * id, so the Worksheet it returns still means the same sheet after others are deleted and
 * positions shift.
 */
#include "workbook/automation/SheetCollection.h"

#include "workbook/automation/AutomationError.h"
#include "workbook/automation/Workbook.h"

namespace workbook {

SheetCollection::SheetCollection(std::shared_ptr<Workbook> workbook)
    : m_workbook(std::move(workbook)) {}

int SheetCollection::Count() const {
    m_workbook->enter(Operation::SheetsCount);
    return m_workbook->sheetCount();
}

Worksheet SheetCollection::Item(int index) const {
    m_workbook->enter(Operation::SheetsItem);
    if (index < 1 || index > m_workbook->sheetCount())
        throw AutomationError(
            QStringLiteral("Subscript out of range: there is no sheet %1 (the workbook has %2).")
                .arg(index)
                .arg(m_workbook->sheetCount()));
    return Worksheet(m_workbook, m_workbook->sheetIdAt(index - 1));
}

} // namespace workbook
