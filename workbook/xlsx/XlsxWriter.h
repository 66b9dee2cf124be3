#pragma once

#include "workbook/model/SheetModel.h"

#include <QByteArray>
#include <QString>

// The workbook as an Office Open XML (.xlsx) file, made by libxlsxwriter.
namespace workbook::xlsx {

// The bytes of the .xlsx file of the workbook: every text as a text cell, the fonts, fills,
// borders, wrapping and protection flags of each cell, the column widths, the row heights and
// the page setup. The library writes into a private folder made inside scratchParent (the
// target's folder, so the file is written where it is going), which is removed again whatever
// happens. Throws std::runtime_error, with a description for the user, for what the format
// cannot hold or when the file cannot be made.
QByteArray writeWorkbook(const WorkbookData& workbook, const QString& scratchParent);

} // namespace workbook::xlsx
