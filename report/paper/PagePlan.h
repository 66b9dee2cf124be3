#pragma once

#include <vector>

// Where a long sheet breaks into pages: whole rows on each page, the repeated row at the top
// of every page after the first, and a row taller than a page cut into pieces of a page
// each. Plain arithmetic on row heights, in the sheet's pixels.
namespace report {

// Rows firstRow to lastRow of the sheet drawn one below the other, the first of them from
// `skip` pixels into it, `height` pixels in all.
struct PageBand {
    int firstRow = 0;
    int lastRow = 0;
    int skip = 0;
    int height = 0;
    bool operator==(const PageBand&) const = default;
};

struct PlannedPage {
    std::vector<PageBand> bands; // top to bottom
};

// The pages of rows firstRow onwards, rowHeights[i] being the height of row firstRow + i.
// The first page starts with firstRow; each later page starts with repeatedRow (a row of the
// area, or -1 for none) and goes on with the next rows. pageHeight is the room of a page.
// A repeated row that leaves no room on a page is not repeated.
std::vector<PlannedPage> planPages(int firstRow, const std::vector<int>& rowHeights,
                                   int repeatedRow, int pageHeight);

} // namespace report
