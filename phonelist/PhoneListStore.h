#pragma once

#include "phonelist/RecordSet.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// The phone list table's keeping in the settings store: "RowCount", "RowSource<c> <r>" and
// "Last Updated".
namespace phonelist {

// A new, open, empty table with the eight text fields in column order.
std::unique_ptr<RecordSet> CreatePhoneListTable();

// Fills the program-wide table from the store, first row current when there are rows. The
// main window binds its grid to phonelist::table() afterwards.
void LoadPhoneList();

// Writes the program-wide table to the store in one all-or-nothing write, "RowCount" first.
// Keys of rows above the new count stay as they were. The current row is left where it is.
void SavePhoneList();

// The key of one cell: "RowSource", the column position (1 to 8), a blank, the row number.
QString RowKey(int column, int row);

// The stored row count ("RowCount", "30" when absent) read by RowCountFromText.
int ReadRowCount();

// The number at the start of the text: leading blanks skipped, an optional sign, digits and
// an optional fraction, rounded half to even; no digits give 0. Negative counts give 0 and
// counts above kMaxRows, those beyond 32 bits included, give kMaxRows.
int RowCountFromText(const QString& text);

// The "Last Updated" text of a moment: the regional short date, a blank and the regional
// long time without a time-zone name; the date alone at exactly midnight.
QString LastUpdatedText(const QDateTime& moment);

// Stores the moment, the current local date and time by the caller's clock, under
// "Last Updated".
void StampLastUpdated(const QDateTime& now);

} // namespace phonelist
