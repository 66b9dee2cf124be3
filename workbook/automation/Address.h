#pragma once

#include "workbook/model/SheetModel.h"

#include <QString>

#include <optional>

namespace workbook {

// Reads an address in A1 notation: "B2", "$B$2", "B2:C9", "A:A", "B:I", "1:1", "5:7".
// Whole columns span every row, whole rows every column. Nothing else is an address.
std::optional<CellRange> parseAddress(const QString& address);

QString columnName(int column);                // 0 -> "A", 25 -> "Z", 26 -> "AA"
QString formatAddress(const CellRange& range); // "$B$4:$I$34", "$A:$A", "$5:$5"
bool spansAllRows(const CellRange& range);
bool spansAllColumns(const CellRange& range);
CellRange wholeSheet();

// The area an address names for the member Range, Rows or Columns of object. An address that
// names no such area throws AutomationError saying so. Rows take "5" or "5:7", columns "B" or
// "B:D".
CellRange cellsAddress(const QString& address, const QString& object);
CellRange rowsAddress(const QString& address, const QString& object);
CellRange columnsAddress(const QString& address, const QString& object);

} // namespace workbook
