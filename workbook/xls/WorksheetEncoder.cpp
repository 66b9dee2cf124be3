/*
 * Turns one worksheet of the model into the bytes of its BIFF8 substream. encodeWorksheet writes
 * the records in a fixed order: calculation settings, page setup, columns, the used range, rows
 * with their cells, then window and selection. Formats and texts do not go into these bytes
 * themselves; columns, rows and cells store the numbers that the format registry and the string
 * table hand back. Values are range-checked on the way, and a failed check throws, by which time
 * the registry and the table may already have grown.
 */
#include "workbook/xls/WorksheetEncoder.h"

#include "workbook/xls/BiffRecords.h"
#include "workbook/xls/RecordStreamWriter.h"
#include "workbook/xls/XlsLimits.h"
#include "workbook/xls/XlsUnits.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace workbook::xls {

namespace {
constexpr int kRowsPerBlock = 32;
// Counts UTF-16 units and includes the two of the "&C" prefix, which leaves 253 for the footer
// text itself.
constexpr qsizetype kMaxHeaderFooterLength = 255;

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Converts points to inches, so 54 points give 0.75; the upper bound is 72 * 49 = 3528 points. The
// isfinite test is needed because a NaN compares false with both bounds and would pass them.
double marginInches(double points, const char* what) {
    if (!std::isfinite(points) || points < 0 || points > 72.0 * 49) {
        fail(QStringLiteral("The %1 margin %2 cannot be saved: margins run from 0 to 49 inches.")
                 .arg(QLatin1String(what))
                 .arg(points));
    }
    return points / 72.0;
}

quint16 pageNumber(int value, int low, int high, const char* what) {
    if (value < low || value > high) {
        fail(QStringLiteral("The page setting %1 = %2 cannot be saved: it runs from %3 to %4.")
                 .arg(QLatin1String(what))
                 .arg(value)
                 .arg(low)
                 .arg(high));
    }
    return quint16(value);
}

// Fills the SETUP record first but writes it last, so a bad paper size, zoom or page count stops
// the save before any page record goes out. The four outer margins are checked as their own
// records are written.
void writePageSetup(RecordStreamWriter& out, const PageSetupData& page) {
    if (!page.printArea.isEmpty())
        fail(QStringLiteral(
            "A print area cannot be saved; clear the print area to save the workbook."));
    // The file keeps this setting as two flags, printNotes and notesAtEnd. Without the test an
    // unknown value would set the first alone and be saved as printing in place.
    if (page.printComments != kPrintNoComments && page.printComments != kPrintInPlace &&
        page.printComments != kPrintSheetEnd) {
        fail(QStringLiteral("The page setting PrintComments = %1 cannot be saved.")
                 .arg(page.printComments));
    }
    if (page.orientation != kPortrait && page.orientation != kLandscape)
        fail(QStringLiteral("The page orientation %1 cannot be saved.").arg(page.orientation));

    SetupRecord setup;
    setup.paperSize = pageNumber(page.paperSize, 1, 0xFFFF, "PaperSize");
    setup.scale = pageNumber(page.zoom, 10, 400, "Zoom");
    setup.fitWidth = pageNumber(page.fitToPagesWide, 0, 0x7FFF, "FitToPagesWide");
    setup.fitHeight = pageNumber(page.fitToPagesTall, 0, 0x7FFF, "FitToPagesTall");
    setup.portrait = page.orientation == kPortrait;
    setup.printNotes = page.printComments != kPrintNoComments;
    setup.notesAtEnd = page.printComments == kPrintSheetEnd;
    setup.headerMargin = marginInches(page.headerMargin, "header");
    setup.footerMargin = marginInches(page.footerMargin, "footer");

    // SETUP carries both the zoom and the page counts; this bit says which of them applies. It is
    // the reverse of zoomEnabled, and SheetReader turns it back.
    out.write(WordRecord{RecordId::WsBool,
                         quint16(kWsBoolDefault | (page.zoomEnabled ? 0 : kWsBoolFitToPage))}
                  .encode());
    out.write(RecordId::Header, QByteArray());
    // An empty footer stays empty instead of becoming a bare "&C". Otherwise the prefix marks the
    // text as the centre section, and the reader strips it again.
    const QString footer =
        page.centerFooter.isEmpty() ? QString() : QStringLiteral("&C") + page.centerFooter;
    if (footer.size() > kMaxHeaderFooterLength)
        fail(QStringLiteral("The footer cannot be saved: it holds at most %1 characters.")
                 .arg(kMaxHeaderFooterLength - 2));
    out.write(HeaderFooterRecord{RecordId::Footer, footer}.encode());
    out.write(WordRecord{RecordId::HCenter, 0}.encode());
    out.write(WordRecord{RecordId::VCenter, 0}.encode());
    out.write(NumberRecord{RecordId::LeftMargin, marginInches(page.leftMargin, "left")}.encode());
    out.write(
        NumberRecord{RecordId::RightMargin, marginInches(page.rightMargin, "right")}.encode());
    out.write(NumberRecord{RecordId::TopMargin, marginInches(page.topMargin, "top")}.encode());
    out.write(
        NumberRecord{RecordId::BottomMargin, marginInches(page.bottomMargin, "bottom")}.encode());
    out.write(setup.encode());
}

// Every column that has settings of its own, or all of them when the sheet has a format.
void writeColumns(RecordStreamWriter& out, const WorksheetData& sheet, FormatRegistry& formats) {
    struct Column {
        bool present = false;
        ColInfoRecord info;
    };
    const quint16 sheetXf = formats.xfFor(sheet.sheetFormat);
    const quint16 defaultWidth = storedColumnWidth(sheet.defaultColumnWidth);
    std::array<Column, kMaxColumns> columns;
    for (Column& column : columns) {
        // With a sheet format other than the default XF, columns without settings need a record
        // too, or they would lose that format. With the default XF they are left out.
        column.present = sheetXf != kDefaultCellXf;
        column.info.width = defaultWidth;
        column.info.xf = sheetXf;
    }
    for (const auto& [index, info] : sheet.columns) {
        checkColumn(index);
        Column& column = columns[size_t(index)];
        column.present = true;
        // A negative width or format means not set. userSet is raised only for a width from the
        // model, so a column that has just a format keeps the default width and the reader does
        // not take it for a width of its own.
        if (info.width >= 0) {
            column.info.width = storedColumnWidth(info.width);
            column.info.userSet = true;
        }
        if (info.format >= 0)
            column.info.xf = formats.xfFor(info.format);
    }
    out.write(WordRecord{RecordId::DefColWidth, 8}.encode());
    // The real default width goes here; the DEFCOLWIDTH before it is a fixed value, which
    // SheetReader ignores when this record is present.
    out.write(WordRecord{RecordId::StandardWidth, defaultWidth}.encode());
    // Joins neighbouring columns with equal width, XF and userSet into one record. If columns 0 to
    // 2 match and 3 differs, the records cover 0-2 and 3-3; an absent column ends a run as well.
    for (int first = 0; first < kMaxColumns;) {
        if (!columns[size_t(first)].present) {
            ++first;
            continue;
        }
        const ColInfoRecord& info = columns[size_t(first)].info;
        int last = first;
        while (last + 1 < kMaxColumns && columns[size_t(last + 1)].present) {
            const ColInfoRecord& next = columns[size_t(last + 1)].info;
            if (next.width != info.width || next.xf != info.xf || next.userSet != info.userSet)
                break;
            ++last;
        }
        ColInfoRecord run = info;
        run.first = quint16(first);
        run.last = quint16(last);
        out.write(run.encode());
        first = last + 1;
    }
}

// Ends are one past the last used row and column: cells B3 and D6 give rows 2 to 6 and columns 1
// to 4. Rows without cells are passed over, and a sheet with no cells returns the record with its
// initial values.
DimensionsRecord dimensionsOf(const WorksheetData& sheet) {
    DimensionsRecord dimensions;
    bool any = false;
    for (const auto& [row, cells] : sheet.cells) {
        if (cells.empty())
            continue;
        checkRow(row);
        const int first = cells.begin()->first;
        const int last = cells.rbegin()->first;
        checkColumn(first);
        checkColumn(last);
        // The first row with cells seeds the bounds, so the min and max below do not compare
        // against the record's initial values. firstRow is then final and rowEnd follows the
        // latest row, which relies on sheet.cells running in rising row order.
        if (!any) {
            dimensions.firstRow = quint32(row);
            dimensions.firstColumn = quint16(first);
            dimensions.columnEnd = quint16(last + 1);
            any = true;
        }
        dimensions.rowEnd = quint32(row + 1);
        dimensions.firstColumn = std::min(dimensions.firstColumn, quint16(first));
        dimensions.columnEnd = std::max(dimensions.columnEnd, quint16(last + 1));
    }
    return dimensions;
}

class RowWriter {
public:
    RowWriter(const WorksheetData& sheet, FormatRegistry& formats, SharedStringTable& strings)
        : m_sheet(sheet), m_formats(formats), m_strings(strings),
          m_defaultHeight(rowHeightTwips(sheet.defaultRowHeight)) {}

    // Rows in blocks of 32: the ROW records of a block, then its cells.
    void write(RecordStreamWriter& out) {
        std::vector<int> rows;
        rows.reserve(m_sheet.rows.size() + m_sheet.cells.size());
        for (const auto& [row, info] : m_sheet.rows)
            rows.push_back(row);
        for (const auto& [row, cells] : m_sheet.cells) {
            if (!cells.empty())
                rows.push_back(row);
        }
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (auto blockStart = rows.begin(); blockStart != rows.end();) {
            // Blocks follow fixed row numbers, not 32 entries: rows 5, 31 and 40 fall into blocks
            // 0, 0 and 1, so row 40 starts a new block.
            const int block = *blockStart / kRowsPerBlock;
            auto blockEnd = blockStart;
            while (blockEnd != rows.end() && *blockEnd / kRowsPerBlock == block) {
                checkRow(*blockEnd);
                out.write(rowRecord(*blockEnd).encode());
                ++blockEnd;
            }
            for (auto it = blockStart; it != blockEnd; ++it)
                writeCells(out, *it);
            blockStart = blockEnd;
        }
    }

private:
    // Null stands for both a missing row and a row whose cell map is empty, so callers may take
    // begin and rbegin once the pointer is set.
    const std::map<int, Cell>* cellsOf(int row) const {
        auto it = m_sheet.cells.find(row);
        return it == m_sheet.cells.end() || it->second.empty() ? nullptr : &it->second;
    }

    // The caller has checked the row, without which row 65,536 would wrap to 0. The column end is
    // one past the last cell, and the default height stays unless the row has its own.
    RowRecord rowRecord(int row) {
        RowRecord record;
        record.row = quint16(row);
        record.heightTwips = m_defaultHeight;
        if (const auto* cells = cellsOf(row)) {
            checkColumn(cells->rbegin()->first);
            record.firstColumn = quint16(cells->begin()->first);
            record.columnEnd = quint16(cells->rbegin()->first + 1);
        }
        if (auto it = m_sheet.rows.find(row); it != m_sheet.rows.end()) {
            const RowInfo& info = it->second;
            if (info.height >= 0) {
                record.heightTwips = rowHeightTwips(info.height);
                record.customHeight = true;
            }
            if (info.format >= 0) {
                record.formatted = true;
                record.xf = m_formats.xfFor(info.format);
            }
        }
        return record;
    }

    void writeCells(RecordStreamWriter& out, int row) {
        const auto* cells = cellsOf(row);
        if (!cells)
            return;
        for (const auto& [column, cell] : *cells) {
            checkColumn(column);
            // Checked before add, so a text that is too long never enters the shared table.
            checkCellText(cell.text, row, column);
            const quint16 xf = m_formats.xfFor(cell.format);
            // A cell without text still needs a record, as it carries a format.
            if (cell.text.isEmpty())
                out.write(BlankRecord{quint16(row), quint16(column), xf}.encode());
            else
                out.write(
                    LabelSstRecord{quint16(row), quint16(column), xf, m_strings.add(cell.text)}
                        .encode());
        }
    }

    const WorksheetData& m_sheet;
    FormatRegistry& m_formats;
    SharedStringTable& m_strings;
    quint16 m_defaultHeight;
};

SelectionRecord selectionOf(const WorksheetData& sheet) {
    const CellAddress& active = sheet.activeCell;
    const CellRange& range = sheet.selection;
    for (int row : {active.row, range.first.row, range.last.row})
        checkRow(row);
    for (int column : {active.column, range.first.column, range.last.column})
        checkColumn(column);
    SelectionRecord selection;
    selection.activeRow = quint16(active.row);
    selection.activeColumn = quint16(active.column);
    // The corners of the range may come in any order: D5 to B2 is stored as rows 1 to 4 and
    // columns 1 to 3. The columns fit into single bytes because checkColumn has limited them to 0
    // to 255.
    selection.firstRow = quint16(std::min(range.first.row, range.last.row));
    selection.lastRow = quint16(std::max(range.first.row, range.last.row));
    selection.firstColumn = quint8(std::min(range.first.column, range.last.column));
    selection.lastColumn = quint8(std::max(range.first.column, range.last.column));
    return selection;
}
} // namespace

QByteArray encodeWorksheet(const WorksheetData& sheet, bool selected, FormatRegistry& formats,
                           SharedStringTable& strings) {
    RecordStreamWriter out;
    out.write(BofRecord{kBiff8Version, kWorksheetSubstream}.encode());
    out.write(WordRecord{RecordId::CalcCount, 100}.encode());
    out.write(WordRecord{RecordId::CalcMode, 1}.encode());
    out.write(WordRecord{RecordId::RefMode, 1}.encode());
    out.write(WordRecord{RecordId::Iteration, 0}.encode());
    out.write(NumberRecord{RecordId::Delta, 0.001}.encode());
    out.write(WordRecord{RecordId::SaveRecalc, 1}.encode());
    out.write(WordRecord{RecordId::PrintHeaders, 0}.encode());
    out.write(WordRecord{RecordId::PrintGridlines, 0}.encode());
    out.write(WordRecord{RecordId::GridSet, 1}.encode());
    out.write(RecordId::Guts, QByteArray(8, '\0'));
    out.write(DefaultRowHeightRecord{rowHeightTwips(sheet.defaultRowHeight)}.encode());
    writePageSetup(out, sheet.page);
    writeColumns(out, sheet, formats);
    out.write(dimensionsOf(sheet).encode());
    RowWriter(sheet, formats, strings).write(out);
    out.write(Window2Record{selected}.encode());
    out.write(selectionOf(sheet).encode());
    out.write(RecordId::Eof, QByteArray());
    return out.take();
}

} // namespace workbook::xls
