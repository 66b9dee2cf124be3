#pragma once

#include "phonelist/model/RecordSet.h"

#include <QVector>

// Row-level changes of a record set built from its own operations: the set only appends rows
// at the end and removes the current one, so a row placed between two others is made by
// appending one and moving the rows below it down a place. Each helper writes only the cells
// whose values differ, so a view bound to the set hears of as few changes as possible.
namespace phonelist {

using RowValues = QVector<FieldValue>;

// Every row of the set, values exactly as held (nulls stay nulls), and the current row.
struct ListState {
    QVector<RowValues> rows;
    int current = -1;
    bool operator==(const ListState&) const = default;
};

RowValues rowAt(const RecordSet& set, int position);
void writeRow(RecordSet& set, int position, const RowValues& values);

// A row of empty texts, as the program's own new rows are.
RowValues emptyRow(const RecordSet& set);

// Puts `values` at `position` (0 to RecordCount); the rows from there on move down one place.
void insertRow(RecordSet& set, int position, const RowValues& values);
// Removes the row at `position`.
void removeRow(RecordSet& set, int position);
// Appends or removes rows at the end until the set has `count` rows; new rows are empty texts.
void resize(RecordSet& set, int count);

// Makes `position` the current row; -1 leaves no current row (the cursor after the last row).
void setCurrent(RecordSet& set, int position);

ListState capture(const RecordSet& set);
void restore(RecordSet& set, const ListState& state);

} // namespace phonelist
