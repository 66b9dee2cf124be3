#pragma once

#include "tests/support/PhoneListFixture.h"
#include "workbook/model/SheetModel.h"

#include <QString>

#include <vector>

// Checks, with GoogleTest expectations, that a sheet holds the telephone list of these rows.
namespace tests {

// The title block, captions, every text, font, fill, border, width, height, the unlocked
// cells and the page setup.
void expectPhoneListSheet(const workbook::WorksheetData& sheet,
                          const workbook::FormatTable& formats, const std::vector<Row>& rows,
                          const QString& lastUpdated);

// The line two neighbouring cells share; fails the test when both carry different lines.
workbook::BorderEdge sharedEdge(const workbook::WorksheetData& sheet,
                                const workbook::FormatTable& formats, int row, int column,
                                bool vertical);

// The text of a cell, empty when it has none (0-based row and column).
QString textAt(const workbook::WorksheetData& sheet, int row, int column);

// Pixels a column of this width shows: trunc(width × 7 + 0.5) + 5 for the default font.
int columnPixels(double width);

} // namespace tests
