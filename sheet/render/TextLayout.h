#pragma once

#include "sheet/engine/SheetModel.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace sheet {

// Horizontal room a cell keeps free on each side of its text, in pixels.
constexpr int kCellTextPadding = 2;

// The lines a cell text shows in: split at line breaks and, when wrapped, at spaces (or
// inside a word too long for the width), so that each fits availableWidth pixels.
QStringList layoutLines(const QString& text, const QFont& font, bool wrap, int availableWidth);

// Pixels of one line of text in that font.
int lineHeightPixels(const QFont& font);

// The height in points that shows every cell of the row in full: the tallest of its cells,
// each one line of its font per laid-out line, never less than one line of the row's fonts.
double fittedRowHeight(const WorkbookData& book, const WorksheetData& sheet, int row);

} // namespace sheet
