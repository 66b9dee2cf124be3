#pragma once

#include "workbook/model/SheetModel.h"
#include "workbook/xls/FormatRegistry.h"
#include "workbook/xls/SharedStringTable.h"

#include <QByteArray>

namespace workbook::xls {

// The substream of one worksheet, from its BOF record to its EOF record: page setup,
// column and row settings, the cells (texts go into the string table) and the window
// with its selection. Throws std::runtime_error for anything the file cannot hold.
QByteArray encodeWorksheet(const WorksheetData& sheet, bool selected, FormatRegistry& formats,
                           SharedStringTable& strings);

} // namespace workbook::xls
