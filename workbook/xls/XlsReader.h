#pragma once

#include "workbook/model/SheetModel.h"

#include <QByteArray>

namespace workbook::xls {

// Reads an Excel 97-2003 (.xls) file back into the data model: everything writeWorkbook
// stores (text cells, their formats, column widths, row heights, sheet and row and column
// formats, sheet names, the active sheet with its selection, the page setup). A damaged or
// foreign file throws std::runtime_error with a description for the user; the reader
// never allocates much beyond the size of the file.
WorkbookData readWorkbook(const QByteArray& bytes);

} // namespace workbook::xls
