/*
 * Measures blocks of cell texts and copies a range of the list into one, without checking the
 * range against the list.
 */
#include "phonelist/editing/CellBlock.h"

#include <algorithm>

namespace phonelist {

int blockColumns(const CellBlock& block) {
    int columns = 0;
    for (const QStringList& row : block)
        columns = std::max(columns, int(row.size()));
    return columns;
}

CellBlock readBlock(const RecordSet& set, const CellRange& range) {
    CellBlock block;
    if (range.isEmpty())
        return block;
    block.reserve(range.rows);
    // bottom() and right() are inclusive: top 2 with 3 rows reads rows 2, 3 and 4.
    for (int r = range.top; r <= range.bottom(); ++r) {
        QStringList row;
        row.reserve(range.columns);
        for (int c = range.left; c <= range.right(); ++c)
            row.append(set.ValueAt(r, c).value_or(QString()));
        block.append(row);
    }
    return block;
}

} // namespace phonelist
