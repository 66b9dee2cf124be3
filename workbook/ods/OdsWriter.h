#pragma once

#include "workbook/model/SheetModel.h"

#include <QByteArray>

// The workbook as an OpenDocument spreadsheet (.ods).
namespace workbook::ods {

// The bytes of the .ods file of the workbook: every text as a string cell whose blanks, tabs
// and line breaks survive, the fonts, fills, borders, wrapping and protection of each cell,
// the column widths, the row heights and the page setup. Throws std::runtime_error, with a
// description for the user, for what the format cannot hold.
QByteArray writeWorkbook(const WorkbookData& workbook);

} // namespace workbook::ods
