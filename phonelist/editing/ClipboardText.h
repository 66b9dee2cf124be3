#pragma once

#include "phonelist/editing/CellBlock.h"

#include <QString>

// Cells on the clipboard as spreadsheets put them there: tab-separated text, and an HTML table
// for programs that take formatted text.
namespace phonelist {

// Cells separated by tabs, each row ended by a line feed. A cell holding a tab, a quote or a
// line break is quoted, its quotes doubled.
QString toTabSeparated(const CellBlock& block);

// A whole HTML document holding one table; texts escaped, line breaks inside a cell as <br>.
QString toHtmlTable(const CellBlock& block);

// Reads tab-separated text from a spreadsheet or from toTabSeparated: CR LF, LF or CR between
// rows, one line break at the very end ignored, quoted cells with doubled quotes and line
// breaks inside. A quote that does not open a properly closed cell is taken as a character,
// as spreadsheets put out cells that merely start with a quote. Short rows are padded with
// empty texts so that the block is a rectangle. Empty text gives an empty block.
CellBlock fromTabSeparated(const QString& text);

} // namespace phonelist
