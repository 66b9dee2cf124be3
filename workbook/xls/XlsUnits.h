#pragma once

#include <QtGlobal>

// Sizes as a workbook file stores them. Column widths count characters of the standard
// font: its maximum digit width (7 pixels) per character plus 5 pixels of padding, stored
// in 1/256 of the digit width. Row heights and font sizes are stored in twips (1/20 point).
namespace workbook::xls {

constexpr double kMaxColumnWidth = 255.0;
constexpr double kMaxRowHeight = 409.5;

// The pixels a column of that width shows at 100 %.
int columnPixels(double width);
// Throws std::runtime_error for a width outside 0 to 255 characters.
quint16 storedColumnWidth(double width);
// The width shown for a stored value, to two decimals.
double columnWidthFromStored(quint16 stored);

// Throws std::runtime_error for a height outside 0 to 409.5 points.
quint16 rowHeightTwips(double points);
double pointsFromTwips(quint16 twips);

} // namespace workbook::xls
