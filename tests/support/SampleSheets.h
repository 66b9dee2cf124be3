#pragma once

#include "workbook/model/SheetModel.h"

// The formats and sizes of the telephone list sheet, for the tests and benchmarks that build
// such a sheet straight in the model rather than through the layout.
namespace testsupport {

// The column captions of the header row.
extern const char* const kListCaptions[8];

// The sheet's own format: Century Gothic on white, cells unlocked.
sheet::CellFormat listBaseFormat();
// The title's: 20 points in dark blue.
sheet::CellFormat listTitleFormat(const sheet::CellFormat& base);
// The header row's, without its edges: bold 8 points, white on dark blue.
sheet::CellFormat listHeaderFormat(const sheet::CellFormat& base);
// The format with these four edges.
sheet::CellFormat withEdges(sheet::CellFormat format, sheet::BorderEdge left, sheet::BorderEdge top,
                            sheet::BorderEdge right, sheet::BorderEdge bottom);
// Gives columns A to I the widths the layout gives them.
void setListColumnWidths(sheet::WorksheetData& sheet);

} // namespace testsupport
