#include "report/paper/PagePlan.h"

#include <algorithm>

namespace report {

std::vector<PlannedPage> planPages(int firstRow, const std::vector<int>& rowHeights,
                                   int repeatedRow, int pageHeight) {
    const int rows = int(rowHeights.size());
    const auto heightOf = [&](int row) { return std::max(0, rowHeights[size_t(row - firstRow)]); };
    const bool repeats = repeatedRow >= firstRow && repeatedRow < firstRow + rows &&
                         heightOf(repeatedRow) < pageHeight;
    const int repeatedHeight = repeats ? heightOf(repeatedRow) : 0;

    std::vector<PlannedPage> pages(1);
    int used = 0;
    bool holdsRows = false; // rows besides the repeated one
    const auto startPage = [&] {
        pages.emplace_back();
        used = 0;
        holdsRows = false;
        if (repeats) {
            pages.back().bands.push_back({repeatedRow, repeatedRow, 0, repeatedHeight});
            used = repeatedHeight;
        }
    };
    const auto place = [&](int row, int skip, int height) {
        std::vector<PageBand>& bands = pages.back().bands;
        if (!bands.empty() && bands.back().lastRow == row - 1 && skip == 0) {
            bands.back().lastRow = row;
            bands.back().height += height;
        } else {
            bands.push_back({row, row, skip, height});
        }
        used += height;
        holdsRows = true;
    };

    for (int row = firstRow; row < firstRow + rows; ++row) {
        int skip = 0;
        int left = heightOf(row);
        while (true) {
            if (used + left <= pageHeight) {
                place(row, skip, left);
                break;
            }
            // A row that fits a page of its own moves on whole; a taller one starts on a
            // fresh page and is cut at each page's end.
            if (holdsRows) {
                startPage();
                // The repeated row pushed off the first page heads the next one already.
                if (row == repeatedRow && repeats)
                    break;
                continue;
            }
            const int piece = std::max(1, pageHeight - used);
            place(row, skip, piece);
            skip += piece;
            left -= piece;
            startPage();
        }
    }
    return pages;
}

} // namespace report
