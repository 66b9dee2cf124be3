#pragma once

#include "workbook/model/SheetModel.h"

#include <functional>

namespace workbook {

using FormatChange = std::function<void(CellFormat&)>;

// Changes the format an area shows, at the level the area names: the sheet format for the
// whole sheet, column formats for whole columns, row formats for whole rows, else cells.
// Formats already set inside at a finer level change the same way. A cell is created only
// where the format it shows changes and no coarser level can carry the change.
void changeFormat(WorkbookData& book, WorksheetData& sheet, const CellRange& area,
                  const FormatChange& change);

// Removes texts and formats from an area; widths and heights stay.
void clearArea(WorksheetData& sheet, const CellRange& area);

} // namespace workbook
