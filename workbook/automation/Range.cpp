/*
 * Reads and changes a rectangular block of one sheet for automation callers. Methods resolve the
 * sheet through data() before doing anything else: the workbook checks that it may still be used
 * and finds the sheet by its id, so a Range holds no pointer to sheet data between calls.
 * Coordinates are 0-based with inclusive ends inside, and 1-based in Item(), Row() and Column().
 * Setters write into the sheet's row, column and cell maps, or pass a small edit to changeFormat
 * for format fields. The walk matters only to Item() and Count().
 */
#include "workbook/automation/Range.h"

#include "workbook/automation/Address.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/Border.h"
#include "workbook/automation/Font.h"
#include "workbook/automation/FormatEditor.h"
#include "workbook/automation/Interior.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/render/SheetPainter.h"
#include "workbook/render/TextLayout.h"

#include <QLocale>

namespace workbook {
namespace {

// The messages in SetRowHeight and SetColumnWidth spell these limits out as text, so a change here
// needs the same change there.
constexpr double kMaxRowHeight = 409.0;
constexpr double kMaxColumnWidth = 255.0;

// Only builds the error; the caller has to throw it.
AutomationError cannotSet(const QString& property, const QString& why) {
    return AutomationError(
        QStringLiteral("Unable to set the %1 property of the Range class: %2").arg(property, why));
}

// Formats live in one table per workbook, and formatAt gives the index that applies to a cell. The
// reference points into that table, so read what is needed before anything changes it.
const CellFormat& shownFormat(const WorkbookData& book, const WorksheetData& sheet,
                              const CellAddress& cell) {
    return book.formats.at(sheet.formatAt(cell.row, cell.column));
}

} // namespace

Range::Range(std::shared_ptr<Workbook> workbook, int sheetId, CellRange area, Walk walk)
    : m_workbook(std::move(workbook)), m_sheetId(sheetId), m_area(area), m_walk(walk) {}

// Call this once per public method, because each call enters the workbook for the operation. The
// reference points into the workbook's list of sheets and must not be kept across the removal of a
// sheet.
WorksheetData& Range::data(Operation operation) const {
    return m_workbook->sheetData(m_sheetId, operation);
}

workbook::Worksheet Range::Worksheet() const {
    // Called for its checks alone: a closed workbook or deleted sheet is reported here and not
    // later, on the object handed out. The other methods that only build an object start the same
    // way.
    data(Operation::RangeWorksheet);
    return workbook::Worksheet(m_workbook, m_sheetId);
}

void Range::Select() const {
    WorksheetData& sheet = data(Operation::RangeSelect);
    // activeSheet is a tab position while a Range holds an id, so the id is turned into its
    // current position first. sheetIndex() does that without entering the workbook a second time.
    if (m_workbook->sheetIndex(m_sheetId, Operation::RangeSelect) != m_workbook->data().activeSheet)
        throw AutomationError(QStringLiteral("Select method of Range class failed: the range is "
                                             "on the sheet \"%1\", which is not the active one.")
                                  .arg(sheet.name));
    sheet.selection = m_area;
    sheet.activeCell = m_area.first;
}

void Range::Clear() const {
    clearArea(data(Operation::RangeClear), m_area);
}

workbook::Font Range::Font() const {
    data(Operation::RangeFont);
    return workbook::Font(*this);
}

workbook::Interior Range::Interior() const {
    data(Operation::RangeInterior);
    return workbook::Interior(*this);
}

workbook::Border Range::Borders(int edge) const {
    data(Operation::RangeBorders);
    // One range test is enough because the edge constants run from 7 to 12 without a gap.
    if (edge < kEdgeLeft || edge > kInsideHorizontal)
        throw AutomationError(
            QStringLiteral("Unable to get the Item property of the Borders class: %1 is not a "
                           "border edge (7 to 12).")
                .arg(edge));
    return workbook::Border(*this, edge);
}

double Range::RowHeight() const {
    const WorksheetData& sheet = data(Operation::RangeRowHeight);
    const auto row = sheet.rows.find(m_area.first.row);
    // A row can have an entry for its format alone, so a negative height means "not set" and the
    // sheet's default applies. Zero is a real height. find() is used so that reading creates no
    // entry.
    return row != sheet.rows.end() && row->second.height >= 0 ? row->second.height
                                                              : sheet.defaultRowHeight;
}

void Range::SetRowHeight(double points) const {
    WorksheetData& sheet = data(Operation::RangeRowHeight);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(points >= 0 && points <= kMaxRowHeight))
        throw cannotSet(QStringLiteral("RowHeight"),
                        QStringLiteral("a row height is 0 to 409 points, not %1.")
                            .arg(QLocale::c().toString(points)));
    // For all rows only the default changes, which avoids an entry for each row of the sheet.
    // Heights set earlier are put back to -1, or those rows would ignore the new default; the
    // entries themselves stay, since they can also carry a format.
    if (spansAllRows(m_area)) {
        sheet.defaultRowHeight = points;
        for (auto& [row, info] : sheet.rows) {
            info.height = -1;
            info.customHeight = false;
        }
        return;
    }
    for (int row = m_area.first.row; row <= m_area.last.row; ++row) {
        // The subscript creates the entry when the row has none yet.
        RowInfo& info = sheet.rows[row];
        info.height = points;
        info.customHeight = true;
    }
}

double Range::ColumnWidth() const {
    const WorksheetData& sheet = data(Operation::RangeColumnWidth);
    // Follows the same rule as RowHeight(): a missing entry or a negative width falls back to the
    // sheet's default.
    const auto column = sheet.columns.find(m_area.first.column);
    return column != sheet.columns.end() && column->second.width >= 0 ? column->second.width
                                                                      : sheet.defaultColumnWidth;
}

void Range::SetColumnWidth(double width) const {
    WorksheetData& sheet = data(Operation::RangeColumnWidth);
    if (!(width >= 0 && width <= kMaxColumnWidth))
        throw cannotSet(QStringLiteral("ColumnWidth"),
                        QStringLiteral("a column width is 0 to 255 characters, not %1.")
                            .arg(QLocale::c().toString(width)));
    // As with row heights, the default takes the new width and existing entries return to -1 so
    // that they follow it.
    if (spansAllColumns(m_area)) {
        sheet.defaultColumnWidth = width;
        for (auto& [column, info] : sheet.columns)
            info.width = -1;
        return;
    }
    for (int column = m_area.first.column; column <= m_area.last.column; ++column)
        sheet.columns[column].width = width;
}

// A cell that does not exist and a blank formatted cell both give an empty string, so the result
// cannot tell them apart.
QString Range::FormulaR1C1() const {
    const WorksheetData& sheet = data(Operation::RangeFormulaR1C1);
    const auto row = sheet.cells.find(m_area.first.row);
    if (row == sheet.cells.end())
        return {};
    const auto cell = row->second.find(m_area.first.column);
    return cell == row->second.end() ? QString() : cell->second.text;
}

void Range::SetFormulaR1C1(const QString& text) const {
    WorksheetData& sheet = data(Operation::RangeFormulaR1C1);
    // Checked before the loop, so a refused text leaves the whole area unchanged. size() counts
    // UTF-16 units: a character outside the basic plane, such as an emoji, counts as two.
    if (text.size() > kMaxCellTextLength)
        throw cannotSet(QStringLiteral("FormulaR1C1"),
                        QStringLiteral("the text has %1 characters; a cell holds at most 32,767.")
                            .arg(QLocale(QLocale::English).toString(text.size())));
    for (int row = m_area.first.row; row <= m_area.last.row; ++row) {
        for (int column = m_area.first.column; column <= m_area.last.column; ++column) {
            auto rowCells = sheet.cells.find(row);
            const bool exists = rowCells != sheet.cells.end() && rowCells->second.count(column);
            // Emptying a cell that does not exist must not create it, or blanking a large area
            // would fill the sheet with blank cells. A text that is not empty does create each
            // missing cell of the area.
            if (!exists && text.isEmpty())
                continue;
            // A new cell takes over the format already in force at its position. The right side of
            // the assignment is evaluated first (C++17), so formatAt runs before the cell exists;
            // creating the cell in an earlier statement would let it find the new, still
            // unformatted cell.
            if (!exists)
                sheet.cells[row][column].format = sheet.formatAt(row, column);
            sheet.cells[row][column].text = text;
        }
    }
}

bool Range::WrapText() const {
    const WorksheetData& sheet = data(Operation::RangeWrapText);
    return shownFormat(m_workbook->data(), sheet, m_area.first).wrapText;
}

void Range::SetWrapText(bool on) const {
    WorksheetData& sheet = data(Operation::RangeWrapText);
    // The lambda sets one field, so the other settings of each format it is handed stay as they
    // were. SetFormulaHidden and SetLocked work the same way.
    changeFormat(m_workbook->data(), sheet, m_area, [on](CellFormat& f) { f.wrapText = on; });
}

bool Range::FormulaHidden() const {
    const WorksheetData& sheet = data(Operation::RangeFormulaHidden);
    return shownFormat(m_workbook->data(), sheet, m_area.first).formulaHidden;
}

void Range::SetFormulaHidden(bool on) const {
    WorksheetData& sheet = data(Operation::RangeFormulaHidden);
    changeFormat(m_workbook->data(), sheet, m_area, [on](CellFormat& f) { f.formulaHidden = on; });
}

bool Range::Locked() const {
    const WorksheetData& sheet = data(Operation::RangeLocked);
    return shownFormat(m_workbook->data(), sheet, m_area.first).locked;
}

void Range::SetLocked(bool on) const {
    WorksheetData& sheet = data(Operation::RangeLocked);
    changeFormat(m_workbook->data(), sheet, m_area, [on](CellFormat& f) { f.locked = on; });
}

Range Range::EntireRow() const {
    data(Operation::RangeEntireRow);
    // Keeps the row bounds and widens the columns to the full sheet. From B4:C6 this gives rows 3
    // to 5 (0-based), and Count() is 3 because the result is walked by rows.
    return Range(m_workbook, m_sheetId, {{m_area.first.row, 0}, {m_area.last.row, kMaxColumns - 1}},
                 Walk::Rows);
}

Range Range::EntireColumn() const {
    data(Operation::RangeEntireColumn);
    return Range(m_workbook, m_sheetId,
                 {{0, m_area.first.column}, {kMaxRows - 1, m_area.last.column}}, Walk::Columns);
}

void Range::AutoFit() const {
    WorksheetData& sheet = data(Operation::RangeAutoFit);
    const WorkbookData& book = m_workbook->data();
    // The shape of the area decides what is fitted, not the walk: full-width areas fit rows,
    // full-height areas fit columns. The whole sheet is both, so it is refused as ambiguous. A
    // smaller block is refused too; call EntireRow() or EntireColumn() on it first.
    if (spansAllColumns(m_area)) {
        if (spansAllRows(m_area))
            throw AutomationError(QStringLiteral("AutoFit method of Range class failed: name "
                                                 "whole rows or whole columns, not all cells."));
        for (int row = m_area.first.row; row <= m_area.last.row; ++row) {
            RowInfo& info = sheet.rows[row];
            info.height = fittedRowHeight(book, sheet, row, m_workbook->fonts());
            // A fitted height is stored like one given to SetRowHeight, so later text changes
            // through this class do not refit the row.
            info.customHeight = true;
        }
    } else if (spansAllRows(m_area)) {
        for (int column = m_area.first.column; column <= m_area.last.column; ++column)
            sheet.columns[column].width = fittedColumnWidth(book, sheet, column);
    } else {
        throw AutomationError(QStringLiteral("AutoFit method of Range class failed: the range "
                                             "must be whole rows or whole columns."));
    }
}

Range Range::Rows() const {
    data(Operation::RangeRows);
    return Range(m_workbook, m_sheetId, m_area, Walk::Rows);
}

Range Range::Columns() const {
    data(Operation::RangeColumns);
    return Range(m_workbook, m_sheetId, m_area, Walk::Columns);
}

Range Range::Item(int index) const {
    data(Operation::RangeItem);
    const qint64 count = walkCount();
    if (index < 1 || index > count)
        throw AutomationError(
            QStringLiteral("Unable to get the Item property of the Range class: %1 is outside "
                           "1 to %2.")
                .arg(index)
                .arg(count));
    const int offset = index - 1;
    CellRange part = m_area;
    if (m_walk == Walk::Rows) {
        part.first.row = part.last.row = m_area.first.row + offset;
    } else if (m_walk == Walk::Columns) {
        part.first.column = part.last.column = m_area.first.column + offset;
    } else {
        const int width = m_area.last.column - m_area.first.column + 1;
        // Cells are counted along each row, then down. In B2:D4 the width is 3, so Item(5) has
        // offset 4: one row down (4 / 3) and one column right (4 % 3), which is C3.
        part.first = {m_area.first.row + offset / width, m_area.first.column + offset % width};
        part.last = part.first;
    }
    // The part keeps the walk, so an item taken from Rows() is one row of the area and its own
    // Count() is 1.
    return Range(m_workbook, m_sheetId, part, m_walk);
}

int Range::Row() const {
    data(Operation::RangeRow);
    return m_area.first.row + 1;
}

int Range::Column() const {
    data(Operation::RangeColumn);
    return m_area.first.column + 1;
}

qint64 Range::Count() const {
    data(Operation::RangeCount);
    return walkCount();
}

// Does not enter the workbook, so Item() and Count() can use it after their own check. Both
// factors are 64-bit before they are multiplied, which keeps the product for large areas from
// overflowing an int.
qint64 Range::walkCount() const {
    const qint64 rows = m_area.last.row - m_area.first.row + 1;
    const qint64 columns = m_area.last.column - m_area.first.column + 1;
    switch (m_walk) {
    case Walk::Rows:
        return rows;
    case Walk::Columns:
        return columns;
    case Walk::Cells:
        break;
    }
    return rows * columns;
}

SheetSnapshot Range::CopySnapshot() const {
    const WorksheetData& sheet = data(Operation::RangeCopyPicture);
    // runOnArea supplies the area to capture; m_area is untouched, so Address() still reports the
    // range as it was asked for.
    return SheetSnapshot::capture(m_workbook->data(), sheet,
                                  runOnArea(m_workbook->data(), sheet, m_area));
}

QString Range::Address() const {
    data(Operation::RangeAddress);
    return formatAddress(m_area);
}

} // namespace workbook
