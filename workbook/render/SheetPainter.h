#pragma once

#include "workbook/model/SheetModel.h"

#include <QPainter>

namespace workbook {

// Paints an area of a sheet as it shows on screen at 100 % with the gridlines off: fills,
// borders (thin lines; automatic is black), texts in their fonts at the bottom of their cells,
// wrapped texts within the cell width and unwrapped ones running on into empty neighbours.
// The area's top left corner is painted at the painter's origin.
void paintRange(QPainter& painter, const WorkbookData& book, const WorksheetData& sheet,
                const CellRange& area);

// The area widened to the right by the empty columns that unwrapped texts of its cells run on
// into past its last column, so that a picture of it shows those texts whole, as a print of the
// sheet does.
CellRange runOnArea(const WorkbookData& book, const WorksheetData& sheet, const CellRange& area);

} // namespace workbook
