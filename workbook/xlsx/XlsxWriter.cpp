/*
 * Turns an in-memory workbook into .xlsx bytes by having libxlsxwriter build a file in a scratch
 * folder and then reading that file back. writeWorkbook checks the workbook as a whole, opens the
 * library's workbook and takes each sheet through page setup, columns, rows, cells and selection
 * in turn. One cache of formats serves all the sheets, because the library's formats belong to the
 * workbook and not to a sheet. Values refused by a range test here, or by an error code of the
 * library, end as a std::runtime_error. The library's workbook has an owner that closes it even
 * when such an exception passes through, before the scratch folder goes.
 */
#include "workbook/xlsx/XlsxWriter.h"

#include "workbook/model/Palette.h"
#include "workbook/model/SizeChecks.h"
#include "workbook/xlsx/ScratchFolder.h"

#include <QFile>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace workbook::xlsx {

namespace {

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Turns a library error code into an exception. The two-argument arg fills both places in one
// pass, so a percent sign inside the description is never taken for a placeholder.
void check(lxw_error error, const QString& what) {
    if (error != LXW_NO_ERROR)
        fail(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(lxw_strerror(error))));
}

// Black is a colour of its own to the library; 0 means "not set".
lxw_color_t colorOf(int colorIndex) {
    // Callers test the palette colour with isValid first, since an invalid QColor would read as
    // black here.
    const QColor color = paletteColor(colorIndex);
    // The mask drops the alpha byte that QColor puts on top: 0xFF336699 becomes 0x336699.
    const lxw_color_t rgb = lxw_color_t(color.rgb() & 0xFFFFFF);
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

// A continuous line becomes a thin border; an edge with any other line style is written without
// one.
uint8_t lineOf(const BorderEdge& edge) {
    return edge.lineStyle == kLineStyleContinuous ? LXW_BORDER_THIN : LXW_BORDER_NONE;
}

// Each format of the table made once, the first time a cell, row or column shows it.
class Formats {
public:
    // Keeps the book as a bare pointer and the table by reference, so both must outlive this
    // object. The formats made are freed by the library together with the workbook.
    Formats(lxw_workbook* book, const FormatTable& table) : m_book(book), m_table(table) {}

    lxw_format* at(int index) {
        if (auto it = m_made.find(index); it != m_made.end())
            return it->second;
        lxw_format* made = make(m_table.at(index));
        m_made.emplace(index, made);
        return made;
    }

private:
    // Sets only what differs from a new library format. A palette index without a valid colour
    // leaves the library's automatic colour, and as cells are locked by default, only the unlocked
    // ones need a call.
    lxw_format* make(const CellFormat& cell) {
        lxw_format* format = workbook_add_format(m_book);
        if (format == nullptr)
            fail(QStringLiteral("The workbook's formats could not be made."));
        const QByteArray fontName = cell.font.name.toUtf8();
        format_set_font_name(format, fontName.constData());
        format_set_font_size(format, cell.font.size);
        if (cell.font.bold)
            format_set_bold(format);
        if (cell.font.italic)
            format_set_italic(format);
        if (paletteColor(cell.font.colorIndex).isValid())
            format_set_font_color(format, colorOf(cell.font.colorIndex));
        if (paletteColor(cell.fillColorIndex).isValid()) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, colorOf(cell.fillColorIndex));
        }
        setEdge(format, cell.left, format_set_left, format_set_left_color);
        setEdge(format, cell.top, format_set_top, format_set_top_color);
        setEdge(format, cell.right, format_set_right, format_set_right_color);
        setEdge(format, cell.bottom, format_set_bottom, format_set_bottom_color);
        if (cell.wrapText)
            format_set_text_wrap(format);
        if (!cell.locked)
            format_set_unlocked(format);
        if (cell.formulaHidden)
            format_set_hidden(format);
        return format;
    }

    // The two setters come in as function pointers, so that one body serves all four sides of a
    // cell. A side without a line returns early and its colour is not stored.
    static void setEdge(lxw_format* format, const BorderEdge& edge,
                        void (*setLine)(lxw_format*, uint8_t),
                        void (*setColor)(lxw_format*, lxw_color_t)) {
        const uint8_t line = lineOf(edge);
        if (line == LXW_BORDER_NONE)
            return;
        setLine(format, line);
        if (paletteColor(edge.colorIndex).isValid())
            setColor(format, colorOf(edge.colorIndex));
    }

    lxw_workbook* m_book;
    const FormatTable& m_table;
    std::unordered_map<int, lxw_format*> m_made;
};

// Converts a margin from points, 72 to the inch: 36 points give 0.5, and the upper limit of 49
// inches is 3528 points. The isfinite test is needed because NaN compares false with both limits
// and would otherwise get through.
double inches(double points, const char* what) {
    if (!std::isfinite(points) || points < 0 || points > 72.0 * 49)
        fail(QStringLiteral("The %1 margin %2 cannot be saved: margins run from 0 to 49 inches.")
                 .arg(QLatin1String(what))
                 .arg(points));
    return points / 72.0;
}

void writePageSetup(lxw_worksheet* sheet, const PageSetupData& page) {
    if (!page.printArea.isEmpty())
        fail(QStringLiteral(
            "A print area cannot be saved; clear the print area to save the workbook."));
    if (page.orientation == kLandscape)
        worksheet_set_landscape(sheet);
    else if (page.orientation == kPortrait)
        worksheet_set_portrait(sheet);
    else
        fail(QStringLiteral("The page orientation %1 cannot be saved.").arg(page.orientation));
    // The library takes the paper size as a uint8_t, so a larger number must be refused before the
    // cast would cut it down: 257 would turn into 1.
    if (page.paperSize < 0 || page.paperSize > 0xFF)
        fail(QStringLiteral("The paper size %1 cannot be saved.").arg(page.paperSize));
    worksheet_set_paper(sheet, uint8_t(page.paperSize));
    worksheet_set_margins(sheet, inches(page.leftMargin, "left"),
                          inches(page.rightMargin, "right"), inches(page.topMargin, "top"),
                          inches(page.bottomMargin, "bottom"));
    // The library's setters take only margins above 0; a sheet may ask for none.
    sheet->margin_header = inches(page.headerMargin, "header");
    sheet->margin_footer = inches(page.footerMargin, "footer");
    if (page.zoomEnabled) {
        // The library's setter returns no error code for a scale it will not take, so the range
        // has to be tested here for the user to hear of it.
        if (page.zoom < 10 || page.zoom > 400)
            fail(QStringLiteral("The page setting Zoom = %1 cannot be saved: it runs from 10 to "
                                "400.")
                     .arg(page.zoom));
        worksheet_set_print_scale(sheet, uint16_t(page.zoom));
    } else {
        // Zero is allowed and lets that direction run to as many pages as it needs; 1 wide by 0
        // tall keeps the sheet one page wide at any length.
        if (page.fitToPagesWide < 0 || page.fitToPagesWide > 0x7FFF || page.fitToPagesTall < 0 ||
            page.fitToPagesTall > 0x7FFF)
            fail(QStringLiteral("The pages to fit to cannot be saved."));
        worksheet_fit_to_pages(sheet, uint16_t(page.fitToPagesWide),
                               uint16_t(page.fitToPagesTall));
    }
    if (!page.printTitleRows.isEmpty()) {
        const std::optional<std::pair<int, int>> rows = titleRowSpan(page.printTitleRows);
        // The span counts rows from 0, as the library does, so kMaxRows itself is already one past
        // the last row.
        if (!rows || rows->second >= kMaxRows)
            fail(QStringLiteral("The print titles \"%1\" cannot be saved: they must be whole "
                                "rows.")
                     .arg(page.printTitleRows));
        check(worksheet_repeat_rows(sheet, lxw_row_t(rows->first), lxw_row_t(rows->second)),
              QStringLiteral("The print titles cannot be saved"));
    }
    // The "&C" code puts the text that follows it in the footer's centre section. The encoded
    // bytes are a temporary that lives until the whole check call has ended.
    if (!page.centerFooter.isEmpty())
        check(worksheet_set_footer(sheet,
                                   (QStringLiteral("&C") + page.centerFooter).toUtf8().constData()),
              QStringLiteral("The page footer cannot be saved"));
}

// Columns first, as the library asks: each column with settings of its own, the others with
// the sheet's format when it has one, over the columns an Excel 97-2003 sheet has.
void writeColumns(lxw_worksheet* sheet, const WorksheetData& data, Formats& formats) {
    const bool sheetFormatted = data.sheetFormat != 0;
    for (int column = 0; column < kMaxColumns; ++column) {
        const auto it = data.columns.find(column);
        // Without a sheet format, a column that has no entry keeps the library's defaults and
        // needs no call.
        if (it == data.columns.end() && !sheetFormatted)
            continue;
        double width = data.defaultColumnWidth;
        int format = data.sheetFormat;
        // A negative width or format in the entry means the column inherits the sheet's value.
        // With sheet format 5, an entry of width 20 and format -1 gives width 20 and format 5,
        // while an entry with format 0 goes back to no column format.
        if (it != data.columns.end()) {
            if (it->second.width >= 0)
                width = it->second.width;
            if (it->second.format >= 0)
                format = it->second.format;
        }
        check(worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column),
                                   checkedColumnWidth(width),
                                   format == 0 ? nullptr : formats.at(format)),
              QStringLiteral("Column %1 cannot be saved").arg(column + 1));
    }
}

void writeRows(lxw_worksheet* sheet, const WorksheetData& data, Formats& formats) {
    for (const auto& [row, info] : data.rows) {
        if (row < 0 || row >= kMaxRows)
            fail(QStringLiteral("Row %1 lies beyond the sheet's last row.").arg(row + 1));
        // The default height needs no check at this point, because writeSheet has passed it
        // through checkedRowHeight before any row is written.
        const double height =
            info.height >= 0 ? checkedRowHeight(info.height) : data.defaultRowHeight;
        // A negative format gives the row none. Format 0 is made from the table like the others,
        // whereas writeColumns passes null for it.
        check(worksheet_set_row(sheet, lxw_row_t(row), height,
                                info.format >= 0 ? formats.at(info.format) : nullptr),
              QStringLiteral("Row %1 cannot be saved").arg(row + 1));
    }
}

// Names a cell the way users see it, from indexes that start at 0. Letters are base 26 without a
// zero digit, hence the n - 1 in each step: column 27 starts with n = 28, gives B, goes on with n
// = 1, gives A, and so reads AB.
QString cellName(int row, int column) {
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar('A' + (n - 1) % 26));
    return letters + QString::number(row + 1);
}

// Readers take "_xHHHH_" for the character it numbers; the library escapes the characters XML
// cannot carry that way but leaves such a sequence typed as text alone, so its underscore is
// escaped here and the text reads back as typed.
QByteArray storedText(const QString& text) {
    // Most texts hold no such sequence and skip the regular expression.
    if (!text.contains(QStringLiteral("_x")))
        return text.toUtf8();
    // The lookahead leaves the rest of the sequence unconsumed, so sequences that share an
    // underscore are both found: "_x0041_x0042_" becomes "_x005F_x0041_x005F_x0042_".
    static const QRegularExpression escape(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    QString escaped = text;
    escaped.replace(escape, QStringLiteral("_x005F_"));
    return escaped.toUtf8();
}

void writeCells(lxw_worksheet* sheet, const WorksheetData& data, Formats& formats) {
    for (const auto& [row, columns] : data.cells) {
        for (const auto& [column, cell] : columns) {
            // Tested before the casts below, which would turn a negative index into a large
            // unsigned one.
            if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
                fail(QStringLiteral("A cell lies beyond the sheet's last row or column."));
            if (cell.text.size() > kMaxCellTextLength)
                fail(QStringLiteral("The text in cell %1 has %2 characters; a cell holds at "
                                    "most 32,767.")
                         .arg(cellName(row, column))
                         .arg(cell.text.size()));
            lxw_format* format = formats.at(cell.format);
            const QString where =
                QStringLiteral("Cell %1 cannot be saved").arg(cellName(row, column));
            // An empty cell is still written, as a blank that carries its format; otherwise its
            // fill and borders would be lost.
            if (cell.text.isEmpty()) {
                check(worksheet_write_blank(sheet, lxw_row_t(row), lxw_col_t(column), format),
                      where);
            } else {
                // Everything else goes in as a string, so "007" keeps its zeros and "=A1" does not
                // become a formula.
                const QByteArray text = storedText(cell.text);
                check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                             text.constData(), format),
                      where);
            }
        }
    }
}

void writeSheet(lxw_worksheet* sheet, const WorksheetData& data, Formats& formats) {
    worksheet_set_default_row(sheet, checkedRowHeight(data.defaultRowHeight), LXW_FALSE);
    writePageSetup(sheet, data.page);
    writeColumns(sheet, data, formats);
    writeRows(sheet, data, formats);
    writeCells(sheet, data, formats);
    const CellRange& range = data.selection;
    const CellAddress& active = data.activeCell;
    // The library takes the active cell as the selection's first corner.
    const bool activeIsLast = active == range.last && !(range.first == range.last);
    const CellAddress& from = activeIsLast ? range.last : range.first;
    const CellAddress& to = activeIsLast ? range.first : range.last;
    worksheet_set_selection(sheet, lxw_row_t(from.row), lxw_col_t(from.column),
                            lxw_row_t(to.row), lxw_col_t(to.column));
}

// The library's first format is the workbook's default, whose font is the standard font that
// column widths are counted in; readers take the width of its digits, so it must be the
// standard font of the other formats rather than the library's own choice.
void setStandardFont(lxw_workbook* book, const FontFormat& font) {
    lxw_format* standard = STAILQ_FIRST(book->formats);
    if (standard == nullptr)
        fail(QStringLiteral("The workbook's formats could not be made."));
    const QByteArray name = font.name.toUtf8();
    format_set_font_name(standard, name.constData());
    format_set_font_size(standard, font.size);
}

// Owns the library's workbook from opening to closing. Copying is ruled out, since two owners
// would close the same workbook twice.
class OpenWorkbook {
public:
    OpenWorkbook(const QString& file, const QString& scratch)
        : m_name(QFile::encodeName(file)), m_tmpdir(QFile::encodeName(scratch)) {
        // The braces zero every option, which leaves the library's constant-memory mode off. Rows
        // then stay in memory, and writeSheet can set all the rows before it writes the first
        // cell.
        lxw_workbook_options options{};
        options.tmpdir = m_tmpdir.data();
        options.use_zip64 = LXW_FALSE;
        m_book = workbook_new_opt(m_name.constData(), &options);
        if (m_book == nullptr)
            fail(QStringLiteral("The workbook could not be started."));
    }
    ~OpenWorkbook() {
        // Closing is the only way the library frees a workbook; the file it leaves goes with
        // the scratch folder.
        if (m_book != nullptr)
            workbook_close(m_book);
    }
    OpenWorkbook(const OpenWorkbook&) = delete;
    OpenWorkbook& operator=(const OpenWorkbook&) = delete;

    lxw_workbook* get() const { return m_book; }
    lxw_error close() {
        // The pointer is cleared first because workbook_close frees the workbook even when it
        // returns an error; the destructor would otherwise close it again.
        lxw_workbook* book = m_book;
        m_book = nullptr;
        return workbook_close(book);
    }

private:
    QByteArray m_name;
    QByteArray m_tmpdir;
    lxw_workbook* m_book = nullptr;
};

} // namespace

QByteArray writeWorkbook(const WorkbookData& workbook, const QString& scratchParent) {
    if (workbook.sheets.empty())
        fail(QStringLiteral("A workbook needs at least one sheet to be saved."));
    if (workbook.activeSheet < 0 || workbook.activeSheet >= int(workbook.sheets.size()))
        fail(QStringLiteral("The workbook's active sheet %1 does not exist.")
                 .arg(workbook.activeSheet + 1));
    // Declared first so that it is destroyed last: the workbook and the file read below are both
    // closed before the folder is removed.
    const ScratchFolder scratch(scratchParent);
    const QString file = scratch.path() + QStringLiteral("/workbook.xlsx");
    {
        OpenWorkbook book(file, scratch.path());
        setStandardFont(book.get(), workbook.formats.at(0).font);
        Formats formats(book.get(), workbook.formats);
        for (size_t i = 0; i < workbook.sheets.size(); ++i) {
            const WorksheetData& data = workbook.sheets[i];
            const QByteArray name = data.name.toUtf8();
            // Asked before the sheet is added, because workbook_add_worksheet reports a bad or
            // repeated name only as null, without the reason.
            lxw_error nameError = workbook_validate_sheet_name(book.get(), name.constData());
            if (nameError != LXW_NO_ERROR)
                fail(QStringLiteral("The sheet name \"%1\" cannot be saved: %2")
                         .arg(data.name, QString::fromUtf8(lxw_strerror(nameError))));
            lxw_worksheet* sheet = workbook_add_worksheet(book.get(), name.constData());
            if (sheet == nullptr)
                fail(QStringLiteral("The sheet \"%1\" could not be made.").arg(data.name));
            writeSheet(sheet, data, formats);
            if (int(i) == workbook.activeSheet)
                worksheet_activate(sheet);
        }
        // Closing is what writes the file, so its error must be checked here; the destructor
        // ignores it.
        check(book.close(), QStringLiteral("The workbook could not be written"));
    }
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly))
        fail(QStringLiteral("The written workbook could not be read: %1")
                 .arg(written.errorString()));
    return written.readAll();
}

} // namespace workbook::xlsx
