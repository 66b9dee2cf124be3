#pragma once

#include <QString>

// What an Excel 97-2003 workbook can hold. Each check throws std::runtime_error with a
// description for the user when a value lies beyond it.
namespace workbook::xls {

constexpr int kMaxSheetNameLength = 31;
// XF records a file may hold: their index has 12 bits and 0xFFF means "no parent".
constexpr int kMaxXfCount = 4094;

// A sheet name has 1 to 31 characters, none of [ ] : \ ? / *.
void checkSheetName(const QString& name);
void checkRow(int row);
void checkColumn(int column);
void checkCellText(const QString& text, int row, int column);

// "B6" for row 5, column 1 (both counted from 0).
QString cellName(int row, int column);

} // namespace workbook::xls
