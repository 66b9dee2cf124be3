#pragma once

#include "workbook/model/SheetModel.h"

#include <QByteArray>

namespace workbook::xls {

// The workbook as an Excel 97-2003 (.xls) file: a BIFF8 workbook stream inside an OLE2
// compound document. Throws std::runtime_error, with a description for the user, for
// anything such a file cannot hold (a bad sheet name, too many formats, a cell beyond the
// last row or column, a text over 32,767 characters).
QByteArray writeWorkbook(const WorkbookData& workbook);

} // namespace workbook::xls
