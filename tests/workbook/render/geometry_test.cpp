/*
 * Checks how column widths in characters and row heights in points become pixels, and how
 * SheetGeometry adds them up into cell rectangles.
 */
#include "workbook/render/SheetGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderGeometry, TheStandardFontsDigitIsSevenPixels) {
    EXPECT_EQ(workbook::maxDigitWidth(), 7);
}

// From width 1 up, a column takes 7 pixels a digit plus 5: 10 gives 75. Below 1 it shrinks in
// proportion to the 12 pixels of width 1, so 0.5 gives 6.
TEST(RenderGeometry, ColumnWidthsCountDigitsAndPadding) {
    const std::vector<std::pair<double, int>> cases = {
        {8.43, 64},  {2, 19},      {10.43, 78}, {10, 75}, {13, 96}, {24.71, 178}, {13.43, 99},
        {12.43, 92}, {18.43, 134}, {1, 12},     {0.5, 6}, {0, 0},   {255, 1790},
    };
    for (const auto& [width, pixels] : cases)
        EXPECT_EQ(workbook::columnWidthPixels(width), pixels) << width;
}

// Points times 96/72, rounded to the nearest pixel: 14 gives 18.67, so 19, and 409 gives 545.33,
// so 545.
TEST(RenderGeometry, RowHeightsArePointsAtNinetySixDpi) {
    const std::vector<std::pair<double, int>> cases = {
        {12.75, 17}, {11.25, 15}, {34.5, 46}, {5.25, 7}, {13.5, 18}, {14, 19}, {0, 0}, {409, 545},
    };
    for (const auto& [points, pixels] : cases)
        EXPECT_EQ(workbook::rowHeightPixels(points), pixels) << points;
}

TEST(RenderGeometry, CellsSitSideBySideFromTheAreasCorner) {
    workbook::WorksheetData sheet;
    sheet.columns[0].width = 2;
    sheet.columns[1].width = 10.43;
    sheet.rows[0].height = 11.25;
    sheet.rows[1].height = 34.5;
    const workbook::SheetGeometry all(sheet, {{0, 0}, {2, 2}});
    EXPECT_EQ(all.cellRect(0, 0), QRect(0, 0, 19, 15));
    EXPECT_EQ(all.cellRect(1, 1), QRect(19, 15, 78, 46));
    EXPECT_EQ(all.cellRect(2, 2), QRect(97, 61, 64, 17));
    EXPECT_EQ(all.size(), QSize(19 + 78 + 64, 15 + 46 + 17));
    // Positions count from the area's first cell, so the same B2 now starts at 0, 0.
    const workbook::SheetGeometry inner(sheet, {{1, 1}, {2, 2}});
    EXPECT_EQ(inner.cellRect(1, 1), QRect(0, 0, 78, 46));
    EXPECT_EQ(workbook::rangePixelSize(sheet, {{1, 1}, {2, 2}}), QSize(78 + 64, 46 + 17));
}

} // namespace
