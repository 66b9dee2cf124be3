#pragma once

#include "workbook/model/SheetModel.h"

// The formats and sizes of the telephone list sheet, for the tests and benchmarks that build
// such a sheet straight in the model rather than through the layout.
namespace tests {

// The column captions of the header row.
extern const char* const kListCaptions[8];

// The sheet's own format: Century Gothic on white, cells unlocked.
workbook::CellFormat listBaseFormat();
// The title's: 20 points in dark blue.
workbook::CellFormat listTitleFormat(const workbook::CellFormat& base);
// The header row's, without its edges: bold 8 points, white on dark blue.
workbook::CellFormat listHeaderFormat(const workbook::CellFormat& base);
// The format with these four edges.
workbook::CellFormat withEdges(workbook::CellFormat format, workbook::BorderEdge left,
                               workbook::BorderEdge top, workbook::BorderEdge right,
                               workbook::BorderEdge bottom);
// Gives columns A to I the widths the layout gives them.
void setListColumnWidths(workbook::WorksheetData& sheet);

} // namespace tests
