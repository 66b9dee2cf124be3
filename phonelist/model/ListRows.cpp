/*
 * Builds row-level edits on top of a record set that can append at the end and delete its current
 * row. insertRow, resize and restore change the row count first and then fill cells through
 * writeRow, which skips cells that already match. Appending and deleting both move the cursor, so
 * a caller that cares about the current row sets it afterwards, as restore does.
 */
#include "phonelist/model/ListRows.h"

namespace phonelist {
namespace {

void writeIfDifferent(RecordSet& set, int position, int field, const FieldValue& value) {
    // SetValueAt signals a change even for an equal value, so the comparison is made here. A null
    // and an empty text differ, so one replaces the other.
    if (set.ValueAt(position, field) != value)
        set.SetValueAt(position, field, value);
}

} // namespace

RowValues rowAt(const RecordSet& set, int position) {
    RowValues values(set.FieldCount());
    for (int f = 0; f < set.FieldCount(); ++f)
        values[f] = set.ValueAt(position, f);
    return values;
}

// Cells beyond the end of a short `values` become null.
void writeRow(RecordSet& set, int position, const RowValues& values) {
    for (int f = 0; f < set.FieldCount(); ++f)
        writeIfDifferent(set, position, f, f < values.size() ? values[f] : FieldValue());
}

RowValues emptyRow(const RecordSet& set) {
    return RowValues(set.FieldCount(), QString());
}

void insertRow(RecordSet& set, int position, const RowValues& values) {
    set.AddNew();
    // Runs from the bottom up so that no row is overwritten before it is copied. Inserting at 1
    // into A, B, C: row 3 takes C, row 2 takes B, then row 1 takes the new values.
    for (int r = set.RecordCount() - 1; r > position; --r) {
        for (int f = 0; f < set.FieldCount(); ++f)
            writeIfDifferent(set, r, f, set.ValueAt(r - 1, f));
    }
    writeRow(set, position, values);
}

void removeRow(RecordSet& set, int position) {
    set.SetCurrentPosition(position);
    set.Delete();
}

void resize(RecordSet& set, int count) {
    while (set.RecordCount() > count)
        removeRow(set, set.RecordCount() - 1);
    while (set.RecordCount() < count) {
        set.AddNew();
        writeRow(set, set.RecordCount() - 1, emptyRow(set));
    }
}

void setCurrent(RecordSet& set, int position) {
    if (position == set.CurrentPosition())
        return;
    if (position >= 0) {
        set.SetCurrentPosition(position);
        return;
    }
    // The set has no call for "no current row"; stepping past the last row gives one.
    if (set.RecordCount() > 0) {
        set.SetCurrentPosition(set.RecordCount() - 1);
        set.MoveNext();
    }
}

ListState capture(const RecordSet& set) {
    ListState state;
    state.rows.reserve(set.RecordCount());
    for (int r = 0; r < set.RecordCount(); ++r)
        state.rows.append(rowAt(set, r));
    state.current = set.CurrentPosition();
    return state;
}

void restore(RecordSet& set, const ListState& state) {
    while (set.RecordCount() > state.rows.size())
        removeRow(set, set.RecordCount() - 1);
    while (set.RecordCount() < state.rows.size())
        set.AddNew();
    for (int r = 0; r < set.RecordCount(); ++r)
        writeRow(set, r, state.rows[r]);
    // Comes last because the appends and removals above move the cursor.
    setCurrent(set, state.current);
}

} // namespace phonelist
