#pragma once

#include "phonelist/model/RecordSet.h"

#include <QString>
#include <QStringList>
#include <QVector>

// A rectangle of cells of the list and the texts of one, the unit of copy, paste and clear.
namespace phonelist {

// Rows and columns count from 0, as the grid counts them.
struct CellRange {
    int top = 0;
    int left = 0;
    int rows = 0;
    int columns = 0;

    int bottom() const { return top + rows - 1; }
    int right() const { return left + columns - 1; }
    bool isEmpty() const { return rows <= 0 || columns <= 0; }
    bool operator==(const CellRange&) const = default;
};

// Texts by row, every row as wide as the widest one.
using CellBlock = QVector<QStringList>;

int blockColumns(const CellBlock& block);

// The texts of a range that lies inside the list; a null reads as an empty text.
CellBlock readBlock(const RecordSet& set, const CellRange& range);

} // namespace phonelist
