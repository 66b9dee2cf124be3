#pragma once

#include "phonelist/model/ContactRow.h"
#include "phonelist/model/RecordSet.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace phonelist {

// The phone list the program works on: the table in use, which loading the store and
// "Delete All" replace, the "Last Updated" text an edit noted for it, and the order of its
// copies and their writes. main() owns the one its windows share; tests build their own.
class PhoneList {
public:
    PhoneList() = default;
    PhoneList(const PhoneList&) = delete;
    PhoneList& operator=(const PhoneList&) = delete;

    // Without a table, fails with "Object required", as a missing object does.
    RecordSet& table();
    const RecordSet& table() const;
    bool hasTable() const { return m_table != nullptr; }
    // The table's rows as plain texts, as the list leaves this layer; a null gives an empty
    // text. Fails as table() does without a table.
    ContactRows rows() const;
    // Returns the table it replaced, so a view bound to it can be rebound before it goes.
    std::unique_ptr<RecordSet> replaceTable(std::unique_ptr<RecordSet> table);

    // The "Last Updated" text noted in memory for the store in `storeFile`, until it is
    // forgotten; another store has none.
    void noteLastUpdated(const QString& storeFile, const QString& text);
    std::optional<QString> notedLastUpdated(const QString& storeFile) const;
    void forgetLastUpdated();

    // The number of rows the main window last closed with, or the store's count at the load
    // of a first start: what "Delete All" gives empty rows for. Rows written meanwhile in the
    // background do not change it.
    int closedRowCount() const { return m_closedRowCount; }
    void setClosedRowCount(int rows) { m_closedRowCount = rows; }

    // The number of the next copy taken of the list, counting from 1. Main thread only: the
    // copies are taken there.
    quint64 nextCopyNumber() { return ++m_copiesTaken; }
    // Runs `write` for the copy numbered `copyNumber`, one write at a time from any thread,
    // unless a newer copy was written already (false then). Copy number 0 is always written.
    // A write that throws counts as not written.
    bool writeInOrder(quint64 copyNumber, const std::function<void()>& write);

private:
    std::unique_ptr<RecordSet> m_table;
    QString m_notedStore;
    QString m_notedText;
    int m_closedRowCount = 30;
    quint64 m_copiesTaken = 0;
    std::mutex m_writing;
    quint64 m_written = 0; // guarded by m_writing
};

} // namespace phonelist
