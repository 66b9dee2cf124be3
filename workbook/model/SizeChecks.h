#pragma once

// The sizes a spreadsheet file holds, checked as a workbook is written. Each check throws
// std::runtime_error with a description for the user and otherwise gives the value back.
namespace workbook {

constexpr double kMaxColumnWidth = 255.0; // characters
constexpr double kMaxRowHeight = 409.5;   // points

double checkedColumnWidth(double width);
double checkedRowHeight(double height);

} // namespace workbook
