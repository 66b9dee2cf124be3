/*
 * Breaks cell texts into lines, places them in their cells, and finds the row height or column
 * width a text needs. Placing and row fitting both go through layoutLines() with wrapWidth(), so a
 * fitted row counts the same lines that are later placed. Column fitting works the other way
 * round, adding back the room that wrapWidth() takes off. Widths come from TextMetrics in pixels,
 * and only the fitted results are turned into points or characters.
 */
#include "workbook/render/TextLayout.h"

#include "workbook/render/SheetGeometry.h"

#include <algorithm>
#include <cmath>

namespace workbook {
namespace {

// Characters of a paragraph with their advances; a surrogate pair counts as one.
struct Glyphs {
    // One entry more than `advances`: the text's length closes the list, so the end of a line can
    // be looked up like its start. "ab" gives 0, 1, 2.
    std::vector<qsizetype> starts;
    std::vector<double> advances;
};

Glyphs measure(QStringView text, const TextMetrics& metrics) {
    Glyphs glyphs;
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate at the very end has no partner and counts alone.
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        glyphs.starts.push_back(i);
        glyphs.advances.push_back(metrics.width(text.mid(i, length)));
        i += length;
    }
    glyphs.starts.push_back(text.size());
    return glyphs;
}

// Greedy wrapping: spaces hang at the end of a line; a line breaks after the last space or
// hyphen that still fits, else inside the word; every line holds at least one character.
void wrapParagraph(QStringView text, const TextMetrics& metrics, int width, QStringList& lines) {
    // An empty paragraph still takes a line, so blank lines keep their height.
    if (text.isEmpty()) {
        lines.append(QString());
        return;
    }
    const Glyphs glyphs = measure(text, metrics);
    const size_t count = glyphs.advances.size();
    const auto charAt = [&](size_t g) { return text[glyphs.starts[g]]; };
    size_t start = 0;
    while (start < count) {
        double used = 0;
        size_t breakAt = start;
        size_t g = start;
        for (; g < count; ++g) {
            // A space widens the line but never ends it; the break comes with the next character
            // that does not fit.
            if (charAt(g) == u' ') {
                used += glyphs.advances[g];
                breakAt = g + 1;
                continue;
            }
            // The first character is taken even when it is wider than the line, so each turn of
            // the outer loop moves on.
            if (used + glyphs.advances[g] > width && g > start)
                break;
            used += glyphs.advances[g];
            if (charAt(g) == u'-' && g + 1 < count && charAt(g + 1) != u' ')
                breakAt = g + 1;
        }
        // With 10 pixels a character and a width of 50, "ab cdefg" stops at "e" and goes back to
        // the space, giving "ab" and "cdefg". "abcdefg" has no break to go back to and is cut into
        // "abcde" and "fg".
        const size_t end = g == count ? count : (breakAt > start ? breakAt : g);
        QString line =
            text.mid(glyphs.starts[start], glyphs.starts[end] - glyphs.starts[start]).toString();
        while (line.endsWith(u' '))
            line.chop(1);
        lines.append(line);
        start = end;
    }
}

} // namespace

int wrapWidth(int columnPixels) {
    // A column of 64 pixels leaves 59: two paddings of 2 and one pixel more are taken off. Very
    // narrow columns still get 1.
    return std::max(1, columnPixels - 2 * kCellTextPadding - 1);
}

QStringList layoutLines(const QString& text, const TextMetrics& metrics, bool wrap,
                        int availableWidth) {
    if (!wrap) {
        // The parts are joined without a space, and the result is always one line, even for an
        // empty text.
        QString line = text;
        line.remove(u'\r');
        line.remove(u'\n');
        return {line};
    }
    QStringList lines;
    // Empty parts are kept, so two breaks in a row give a blank line and an empty text gives one
    // line.
    for (QStringView paragraph : QStringView(text).split(u'\n')) {
        if (paragraph.endsWith(u'\r'))
            paragraph.chop(1);
        wrapParagraph(paragraph, metrics, availableWidth, lines);
    }
    return lines;
}

CellTextPlacement placeCellText(const QString& text, const TextMetrics& metrics, bool wrap,
                                const QRect& cell, int column,
                                const std::function<std::optional<int>(int)>& runOnRight) {
    CellTextPlacement placed;
    placed.lines = layoutLines(text, metrics, wrap, wrapWidth(cell.width()));
    placed.left = cell.left() + kCellTextPadding;
    int right = cell.right();
    if (!wrap) {
        const double needed = placed.left + metrics.width(placed.lines.front());
        // A cell at 100, 64 pixels wide, with a text 150 wide needs 252. Its right edge 163 falls
        // short, as does 227 of the next column, and 291 ends the search. The callback must give
        // no edge at some point, or an over-long text would keep the loop running.
        for (int next = column + 1; needed > right; ++next) {
            const std::optional<int> edge = runOnRight(next);
            if (!edge)
                break;
            right = *edge;
        }
    }
    placed.lineHeight = metrics.lineHeight();
    const int bottom = cell.bottom(); // the gridline's pixel row
    // The lines sit on the cell's bottom, half the padding above the gridline.
    const double textBottom = bottom - kLinePadding / 2.0;
    const double linesHeight = double(placed.lines.size()) * placed.lineHeight;
    // Lines taller than the cell start at its top, so that the cell shows the text's start.
    placed.top = std::max(double(cell.top()), textBottom - linesHeight);
    placed.bounds = QRect(QPoint(cell.left(), cell.top()), QPoint(right, bottom));
    // The half pixel keeps fractions in the line heights from counting as overflow.
    placed.overflows = placed.top + linesHeight > textBottom + 0.5;
    // Wrapped lines are tested too, since a single character can be wider than its column.
    for (const QString& line : placed.lines)
        placed.overflows = placed.overflows || placed.left + metrics.width(line) > right;
    // With top 0, line height 15 and bottom 19, the lines at 0 and 15 are counted and the one at
    // 30 is not.
    while (placed.shownLines < placed.lines.size() &&
           placed.top + double(placed.shownLines) * placed.lineHeight <= bottom)
        ++placed.shownLines;
    return placed;
}

double fittedRowHeight(const WorkbookData& book, const WorksheetData& sheet, int row,
                       FontCache& fonts) {
    int tallest = 0;
    const auto oneLine = [&](int format) {
        tallest = std::max(tallest, fonts.of(book.formats.at(format).font).linesHeight(1));
    };
    const auto rowInfo = sheet.rows.find(row);
    // A negative format means the row has none of its own; the sheet's format then gives the least
    // height.
    const bool rowFormatted = rowInfo != sheet.rows.end() && rowInfo->second.format >= 0;
    oneLine(rowFormatted ? rowInfo->second.format : sheet.sheetFormat);
    const auto rowCells = sheet.cells.find(row);
    const auto hasCell = [&](int column) {
        return rowCells != sheet.cells.end() && rowCells->second.count(column);
    };
    // A column's format counts only where neither the row nor a cell sets another one.
    if (!rowFormatted) {
        for (const auto& [column, info] : sheet.columns) {
            if (info.format >= 0 && !hasCell(column))
                oneLine(info.format);
        }
    }
    if (rowCells != sheet.cells.end()) {
        for (const auto& [column, cell] : rowCells->second) {
            const CellFormat& format = book.formats.at(cell.format);
            const TextMetrics& metrics = fonts.of(format.font);
            // An empty cell still holds one line of its font.
            const qsizetype lines = cell.text.isEmpty()
                                        ? 1
                                        : layoutLines(cell.text, metrics, format.wrapText,
                                                      wrapWidth(columnPixels(sheet, column)))
                                              .size();
            tallest = std::max(tallest, metrics.linesHeight(lines));
        }
    }
    // Pixels at 96 to the inch become points at 72: 20 pixels are 15 points.
    return std::min(kMaxFittedRowHeight, tallest * 72.0 / 96.0);
}

// The cache lasts for this one call; to fit many rows, pass a shared one so that fonts are not
// measured again for each.
double fittedRowHeight(const WorkbookData& book, const WorksheetData& sheet, int row) {
    FontCache fonts;
    return fittedRowHeight(book, sheet, row, fonts);
}

double fittedColumnWidth(const WorkbookData& book, const WorksheetData& sheet, int column) {
    FontCache fonts;
    // Below any real width, so a column without text differs from one whose text has no width.
    double widest = -1;
    for (const auto& [row, cells] : sheet.cells) {
        const auto cell = cells.find(column);
        if (cell == cells.end() || cell->second.text.isEmpty())
            continue;
        const CellFormat& format = book.formats.at(cell->second.format);
        const TextMetrics& metrics = fonts.of(format.font);
        // Wrapped text is measured by whole paragraphs, since where it wraps depends on the width
        // being sought.
        const QStringList paragraphs = format.wrapText
                                           ? cell->second.text.split(u'\n')
                                           : layoutLines(cell->second.text, metrics, false, 0);
        for (const QString& paragraph : paragraphs)
            widest = std::max(widest, metrics.width(paragraph));
    }
    if (widest < 0)
        return sheet.defaultColumnWidth;
    // The reverse of wrapWidth(): a column of this many pixels leaves just the rounded-up text
    // width.
    const int pixels = int(std::ceil(widest)) + 2 * kCellTextPadding + 1;
    const double width = std::max(0, pixels - 5) / double(maxDigitWidth());
    // Rounded up to a 256th, so the text does not lose room: 66 pixels at 7 a digit are 9.4286
    // characters and become 9.4297.
    return std::min(255.0, std::ceil(width * 256.0) / 256.0);
}

} // namespace workbook
