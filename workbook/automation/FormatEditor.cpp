/*
 * Rewrites the formats an area shows in a sheet where a cell's own format hides the row's, the
 * row's hides the column's, and the column's hides the sheet's. changeFormat picks a level by the
 * area's shape and passes one Converter down, which maps each old format index to its changed one.
 * clearArea drops the cells and then resets the level, or hides coarser formats with format 0. In
 * columns and rows, -1 means no format of their own.
 */
#include "workbook/automation/FormatEditor.h"

#include "workbook/automation/Address.h"

#include <utility>
#include <vector>

namespace workbook {
namespace {

// Applies one change to format indices, interning each changed format once.
class Converter {
public:
    Converter(FormatTable& formats, const FormatChange& change)
        : m_formats(formats), m_change(change) {}

    // Remembers the result for each index, so the change runs once per distinct format: a thousand
    // cells with index 4 cost one call of the change and one intern.
    int operator()(int index) {
        for (const auto& [from, to] : m_done) {
            if (from == index)
                return to;
        }
        // The change works on a copy, because other cells may share the table's entry under this
        // index.
        CellFormat format = m_formats.at(index);
        m_change(format);
        const int changed = m_formats.intern(format);
        m_done.emplace_back(index, changed);
        return changed;
    }

private:
    FormatTable& m_formats;
    const FormatChange& m_change;
    std::vector<std::pair<int, int>> m_done; // few formats meet in one change
};

void changeWholeSheet(WorksheetData& sheet, Converter& convert) {
    sheet.sheetFormat = convert(sheet.sheetFormat);
    for (auto& [column, info] : sheet.columns) {
        if (info.format >= 0)
            info.format = convert(info.format);
    }
    for (auto& [row, info] : sheet.rows) {
        if (info.format >= 0)
            info.format = convert(info.format);
    }
    for (auto& [row, cells] : sheet.cells) {
        for (auto& [column, cell] : cells)
            cell.format = convert(cell.format);
    }
}

void changeColumns(WorksheetData& sheet, const CellRange& area, Converter& convert) {
    for (int column = area.first.column; column <= area.last.column; ++column) {
        // Indexing creates the column's entry if it has none; a column without a format starts
        // from the sheet format it showed so far.
        ColumnInfo& info = sheet.columns[column];
        info.format = convert(info.format >= 0 ? info.format : sheet.sheetFormat);
    }
    for (auto& [row, cells] : sheet.cells) {
        for (auto it = cells.lower_bound(area.first.column);
             it != cells.end() && it->first <= area.last.column; ++it)
            it->second.format = convert(it->second.format);
    }
    // A row format hides the column's: those crossings need cells of their own.
    for (const auto& [row, info] : sheet.rows) {
        if (info.format < 0)
            continue;
        auto& cells = sheet.cells[row];
        for (int column = area.first.column; column <= area.last.column; ++column) {
            if (cells.count(column))
                continue;
            const int changed = convert(info.format);
            // The row format already shows the same result when the change has no effect on it, so
            // no cell is needed.
            if (changed != info.format)
                cells[column].format = changed;
        }
        // Undoes the empty row that indexing sheet.cells may have added above.
        if (cells.empty())
            sheet.cells.erase(row);
    }
}

void changeRows(WorksheetData& sheet, const CellRange& area, Converter& convert) {
    for (int row = area.first.row; row <= area.last.row; ++row) {
        RowInfo& info = sheet.rows[row];
        // Held back until the crossings are done, because they test whether the row had a format
        // before.
        const int changed = convert(info.format >= 0 ? info.format : sheet.sheetFormat);
        auto rowCells = sheet.cells.find(row);
        if (rowCells != sheet.cells.end()) {
            for (auto& [column, cell] : rowCells->second)
                cell.format = convert(cell.format);
        }
        // Where a column format showed, the crossing keeps it (changed) in a cell.
        if (info.format < 0) {
            for (const auto& [column, columnInfo] : sheet.columns) {
                if (columnInfo.format < 0)
                    continue;
                // rowCells may stay at end() after a crossing adds the row; each column comes up
                // once, so no new cell is met again.
                if (rowCells != sheet.cells.end() && rowCells->second.count(column))
                    continue;
                const int crossing = convert(columnInfo.format);
                if (crossing != changed)
                    sheet.cells[row][column].format = crossing;
            }
        }
        info.format = changed;
    }
}

void changeCells(WorksheetData& sheet, const CellRange& area, Converter& convert) {
    for (int row = area.first.row; row <= area.last.row; ++row) {
        auto rowCells = sheet.cells.find(row);
        for (int column = area.first.column; column <= area.last.column; ++column) {
            if (rowCells != sheet.cells.end()) {
                if (auto cell = rowCells->second.find(column); cell != rowCells->second.end()) {
                    cell->second.format = convert(cell->second.format);
                    continue;
                }
            }
            // No cell here, so the format comes from the row, column or sheet; if the change
            // leaves its index as it was, neither cell nor row is created.
            const int shown = sheet.formatAt(row, column);
            const int changed = convert(shown);
            if (changed == shown)
                continue;
            if (rowCells == sheet.cells.end())
                rowCells = sheet.cells.emplace(row, std::map<int, Cell>{}).first;
            rowCells->second[column].format = changed;
        }
    }
}

} // namespace

void changeFormat(WorkbookData& book, WorksheetData& sheet, const CellRange& area,
                  const FormatChange& change) {
    Converter convert(book.formats, change);
    const bool allRows = spansAllRows(area);
    const bool allColumns = spansAllColumns(area);
    if (allRows && allColumns)
        changeWholeSheet(sheet, convert);
    else if (allRows)
        changeColumns(sheet, area, convert);
    else if (allColumns)
        changeRows(sheet, area, convert);
    else
        changeCells(sheet, area, convert);
}

void clearArea(WorksheetData& sheet, const CellRange& area) {
    const bool allRows = spansAllRows(area);
    const bool allColumns = spansAllColumns(area);
    for (auto row = sheet.cells.lower_bound(area.first.row);
         row != sheet.cells.end() && row->first <= area.last.row;) {
        auto& cells = row->second;
        // lower_bound to upper_bound takes in the last column too: an area of columns 2 to 4
        // erases cells 2, 3 and 4.
        cells.erase(cells.lower_bound(area.first.column), cells.upper_bound(area.last.column));
        row = cells.empty() ? sheet.cells.erase(row) : std::next(row);
    }
    if (allRows && allColumns) {
        sheet.sheetFormat = 0;
        for (auto& [column, info] : sheet.columns)
            info.format = -1;
        for (auto& [row, info] : sheet.rows)
            info.format = -1;
        return;
    }
    bool columnFormats = false;
    for (const auto& [column, info] : sheet.columns)
        columnFormats = columnFormats || info.format >= 0;
    // -1 lets the sheet format show through; 0 is needed only to hide a coarser format.
    if (allRows) {
        // With sheet format 5, -1 would let 5 show again, so the column takes 0.
        for (int column = area.first.column; column <= area.last.column; ++column)
            sheet.columns[column].format = sheet.sheetFormat == 0 ? -1 : 0;
        for (const auto& [row, info] : sheet.rows) {
            // A row format above 0 would still show in the cleared columns, so each crossing gets
            // a cell with format 0.
            if (info.format <= 0)
                continue;
            for (int column = area.first.column; column <= area.last.column; ++column)
                sheet.cells[row][column].format = 0;
        }
    } else if (allColumns) {
        // One column format anywhere is enough to give the rows 0, since each whole row crosses
        // that column.
        for (int row = area.first.row; row <= area.last.row; ++row)
            sheet.rows[row].format = sheet.sheetFormat == 0 && !columnFormats ? -1 : 0;
    } else {
        for (int row = area.first.row; row <= area.last.row; ++row) {
            for (int column = area.first.column; column <= area.last.column; ++column) {
                // The cells are gone by now, so formatAt gives the coarser format; cells are added
                // only where that is not 0.
                if (sheet.formatAt(row, column) != 0)
                    sheet.cells[row][column].format = 0;
            }
        }
    }
}

} // namespace workbook
