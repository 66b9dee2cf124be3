/*
 * Acts as a light handle to one sheet, made of the workbook and the sheet's id, from which callers
 * get ranges and the page setup. Names are read and written in the sheet's data, while deleting
 * and selecting go to the workbook, which keeps the sheet list and the active position. The range
 * methods turn an address into a cell area and choose the walk that Count() and Item() will use.
 */
#include "workbook/automation/Worksheet.h"

#include "workbook/automation/Address.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/PageSetup.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"

#include <algorithm>

namespace workbook {
namespace {

constexpr int kMaxSheetNameLength = 31;

} // namespace

Worksheet::Worksheet(std::shared_ptr<Workbook> workbook, int sheetId)
    : m_workbook(std::move(workbook)), m_sheetId(sheetId) {}

WorksheetData& Worksheet::data(Operation operation) const {
    return m_workbook->sheetData(m_sheetId, operation);
}

QString Worksheet::Name() const {
    return data(Operation::WorksheetName).name;
}

void Worksheet::SetName(const QString& name) const {
    WorksheetData& sheet = data(Operation::WorksheetName);
    const bool badCharacter = std::any_of(
        name.begin(), name.end(), [](QChar c) { return QStringLiteral(":\\/?*[]").contains(c); });
    if (name.isEmpty() || name.size() > kMaxSheetNameLength || badCharacter ||
        name.startsWith(u'\'') || name.endsWith(u'\''))
        throw AutomationError(
            QStringLiteral("Unable to set the Name property of the Worksheet class: \"%1\" is "
                           "not a valid sheet name. A name has 1 to 31 characters, none of : "
                           "\\ / ? * [ ], and does not begin or end with an apostrophe.")
                .arg(name));
    const auto& sheets = m_workbook->data().sheets;
    const bool taken = std::any_of(sheets.begin(), sheets.end(), [&](const WorksheetData& s) {
        // The sheet itself is left out by comparing addresses, so a name can be changed in case
        // only, such as "data" to "Data".
        return &s != &sheet && s.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (taken)
        throw AutomationError(QStringLiteral("Unable to set the Name property of the Worksheet "
                                             "class: the name \"%1\" is already taken.")
                                  .arg(name));
    sheet.name = name;
}

// The handle outlives the sheet, but its id is no longer found, so later calls on it throw.
void Worksheet::Delete() const {
    m_workbook->removeSheet(m_sheetId, Operation::WorksheetDelete);
}

void Worksheet::Select() const {
    m_workbook->activateSheet(m_sheetId, Operation::WorksheetSelect);
}

int Worksheet::Index() const {
    m_workbook->enter(Operation::WorksheetIndex);
    // Worked out on each call, because the number drops when a sheet further left is deleted.
    return m_workbook->sheetIndex(m_sheetId, Operation::WorksheetIndex) + 1;
}

workbook::PageSetup Worksheet::PageSetup() const {
    data(Operation::WorksheetPageSetup);
    return workbook::PageSetup(*this);
}

workbook::Range Worksheet::UsedRange() const {
    const WorksheetData& sheet = data(Operation::WorksheetUsedRange);
    // The bounds start inverted, so the first row or column taken sets both ends. A last value
    // still at -1 means that none was found.
    int firstRow = kMaxRows, lastRow = -1, firstColumn = kMaxColumns, lastColumn = -1;
    const auto takeRow = [&](int row) {
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
    };
    const auto takeColumn = [&](int column) {
        firstColumn = std::min(firstColumn, column);
        lastColumn = std::max(lastColumn, column);
    };
    for (const auto& [row, cells] : sheet.cells) {
        // An emptied row can still have its map, and begin() and rbegin() need at least one cell.
        // The maps are ordered by column, so these two give the row's extremes.
        if (cells.empty())
            continue;
        takeRow(row);
        takeColumn(cells.begin()->first);
        takeColumn(cells.rbegin()->first);
    }
    for (const auto& [row, info] : sheet.rows) {
        // A row counts as used when it has its own height or format, even without cells. Entries
        // put back to -1 by a sheet-wide height do not count.
        if (info.height >= 0 || info.format >= 0)
            takeRow(row);
    }
    for (const auto& [column, info] : sheet.columns) {
        if (info.width >= 0 || info.format >= 0)
            takeColumn(column);
    }
    // Rows and columns are found separately and then combined: a text in B2 and a width set on
    // column F give $B$2:$F$2. A direction in which nothing was found keeps the default bounds of
    // CellRange.
    CellRange used;
    if (lastRow >= 0)
        used.first.row = firstRow, used.last.row = lastRow;
    if (lastColumn >= 0)
        used.first.column = firstColumn, used.last.column = lastColumn;
    return workbook::Range(m_workbook, m_sheetId, used);
}

workbook::Range Worksheet::Cells() const {
    data(Operation::WorksheetCells);
    return workbook::Range(m_workbook, m_sheetId, wholeSheet());
}

workbook::Range Worksheet::Range(const QString& address) const {
    data(Operation::WorksheetRange);
    return workbook::Range(m_workbook, m_sheetId,
                           cellsAddress(address, QStringLiteral("_Worksheet")));
}

workbook::Range Worksheet::Rows(const QString& address) const {
    data(Operation::WorksheetRows);
    // The walk by rows makes Count() of "$2:$4" 3, the number of rows and not of cells; Columns()
    // does the same for columns.
    return workbook::Range(m_workbook, m_sheetId,
                           rowsAddress(address, QStringLiteral("_Worksheet")),
                           workbook::Range::Walk::Rows);
}

workbook::Range Worksheet::Columns(const QString& address) const {
    data(Operation::WorksheetColumns);
    return workbook::Range(m_workbook, m_sheetId,
                           columnsAddress(address, QStringLiteral("_Worksheet")),
                           workbook::Range::Walk::Columns);
}

} // namespace workbook
