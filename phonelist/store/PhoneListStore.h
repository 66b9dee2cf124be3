#pragma once

#include "phonelist/model/RecordSet.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace core {
class Store;
} // namespace core

// The phone list table's keeping in a settings store: "RowCount", "RowSource<c> <r>",
// "Last Updated" and "ClosedRowCount", the count of the rows the main window last closed with.
namespace phonelist {

class PhoneList;

// CreatePhoneListTable: a new, open, empty table with the eight text fields in column order.
std::unique_ptr<RecordSet> createPhoneListTable();

// LoadPhoneList: gives the list a new table filled from the store, first row current when there are
// rows, and forgets the "Last Updated" text noted for it: loaded rows are what the store holds. The
// list's closed row count is read from "ClosedRowCount", else from "RowCount" as older stores have
// only that. The table it had is dropped, so a view bound to it must be bound to the new one.
void loadPhoneList(core::Store& store, PhoneList& list);

// SavePhoneList: writes the list's table to the store in one all-or-nothing write, "RowCount"
// first, with the "Last Updated" text noted for the store last. Keys of rows above the new count
// stay as they were. The current row is left where it is. Waits for a write of an older copy of the
// list in progress.
void savePhoneList(core::Store& store, PhoneList& list);
// The same at the main window's closing: the write also holds "ClosedRowCount", and once it
// is written the list's closed row count is the table's.
void savePhoneListAtClosing(core::Store& store, PhoneList& list);

// A copy of the table's texts and the "Last Updated" text noted for the store, taken on the
// main thread, numbered by the list in the order taken. Copying the texts costs no copies of
// characters.
struct ListCopy {
    quint64 sequence = 0;
    int rowCount = 0;
    std::vector<FieldValue> values; // row by row, kColumnCount a row
    std::optional<QString> lastUpdated;
    bool closing = false; // written as the main window closes
};
ListCopy copyPhoneList(const core::Store& store, PhoneList& list);
// Writes a copy of the list as savePhoneList does, from any thread, one write of the list at
// a time; of the list only its order of writes is used, so the table may change meanwhile. A
// copy older than one already written is not written again (false), so the store never goes
// back to it. Throws std::runtime_error when the store cannot be written.
bool writePhoneList(core::Store& store, PhoneList& list, const ListCopy& copy);

// The key of one cell: "RowSource", the column position (1 to 8), a blank, the row number.
QString rowKey(int column, int row);

// The stored row count ("RowCount", "30" when absent) read by rowCountFromText.
int readRowCount(core::Store& store);

// The number at the start of the text: leading blanks skipped, an optional sign, digits and
// an optional fraction, rounded half to even; no digits give 0. Negative counts give 0 and
// counts above kMaxRows, those beyond 32 bits included, give kMaxRows.
int rowCountFromText(const QString& text);

// The "Last Updated" text of a moment: the regional short date, a blank and the regional
// long time without a time-zone name; the date alone at exactly midnight.
QString lastUpdatedText(const QDateTime& moment);

// Notes the moment, the current local date and time by the caller's clock, as the list's
// "Last Updated" text for the store; it reaches the store with the next write of the list.
void stampLastUpdated(const core::Store& store, PhoneList& list, const QDateTime& now);
// The list's "Last Updated" text: the one noted for the store in this run, else the stored
// one, else `fallback`.
QString lastUpdated(core::Store& store, const PhoneList& list, const QString& fallback);

} // namespace phonelist
