#pragma once

#include "workbook/model/SheetModel.h"
#include "workbook/render/TextMetrics.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace workbook {

// Horizontal room a cell keeps free on each side of its text, in pixels.
constexpr int kCellTextPadding = 2;

// The width wrapped text may take in a column of that many pixels.
int wrapWidth(int columnPixels);

// The lines a cell text shows in. Wrapped: split at line breaks, then after spaces and
// hyphens, and inside a word too long for the width, so that each line fits availableWidth.
// Unwrapped: one line, line breaks left out.
QStringList layoutLines(const QString& text, const TextMetrics& metrics, bool wrap,
                        int availableWidth);

// Where a cell's text is drawn: its lines from `top` down, one `lineHeight` apart, starting at
// `left`, inside `bounds` (the cell, widened to the right over the neighbours unwrapped text
// runs on into); `overflows` when some of it passes the bounds and must be cut off there.
struct CellTextPlacement {
    QStringList lines;
    int left = 0;
    double top = 0;
    double lineHeight = 0;
    QRect bounds;
    bool overflows = false;
    // The lines that start above the cell's bottom; those after them are not drawn.
    qsizetype shownLines = 0;
};

// The placing of a text in the cell at `cell` (its column `column`). Unwrapped text runs on
// over neighbours until it ends or `runOnRight` gives no right edge for the next column (a
// column holding a text, or outside what is drawn).
CellTextPlacement placeCellText(const QString& text, const TextMetrics& metrics, bool wrap,
                                const QRect& cell, int column,
                                const std::function<std::optional<int>(int)>& runOnRight);

// The tallest a row may be, in points: fitting stops there.
constexpr double kMaxFittedRowHeight = 409.5;

// The height in points that shows every cell of the row in full: the tallest of its cells,
// one line of its font per laid-out line, and never less than one line of the fonts the row
// shows; at most kMaxFittedRowHeight, where a taller cell shows what fits.
double fittedRowHeight(const WorkbookData& book, const WorksheetData& sheet, int row,
                       FontCache& fonts);
double fittedRowHeight(const WorkbookData& book, const WorksheetData& sheet, int row);

// The width in characters of the standard font that shows the widest text of the column.
double fittedColumnWidth(const WorkbookData& book, const WorksheetData& sheet, int column);

} // namespace workbook
