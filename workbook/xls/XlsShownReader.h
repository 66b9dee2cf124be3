#pragma once

#include "workbook/model/ShownSheet.h"

#include <QByteArray>

#include <vector>

namespace workbook::xls {

// The worksheets of any Excel 97-2003 (.xls) file as their cells show: texts, numbers as the
// General format shows them, dates as dd/mm/yyyy (with the time when there is one), formulas
// by their saved result, booleans and errors as their names. Throws std::runtime_error with
// one message for the user when the file is not such a workbook or is damaged.
std::vector<ShownSheet> readShownSheets(const QByteArray& file);

} // namespace workbook::xls
