/*
 * Owns the table in use and hands it out by reference, failing when there is none. Beside it sits
 * one noted text, tied to the store file it was noted for. Writes of numbered copies pass through
 * one lock, which drops a copy that is no newer than the last one written.
 */
#include "phonelist/model/PhoneList.h"

#include <algorithm>
#include <utility>

namespace phonelist {
namespace {

[[noreturn]] void noTable() {
    throw RecordSetError("Object required: the phone list table has not been created.");
}

} // namespace

RecordSet& PhoneList::table() {
    if (!m_table)
        noTable();
    return *m_table;
}

const RecordSet& PhoneList::table() const {
    if (!m_table)
        noTable();
    return *m_table;
}

ContactRows PhoneList::rows() const {
    return contactRowsOf(table());
}

std::unique_ptr<RecordSet> PhoneList::replaceTable(std::unique_ptr<RecordSet> table) {
    std::swap(m_table, table);
    return table;
}

void PhoneList::noteLastUpdated(const QString& storeFile, const QString& text) {
    m_notedStore = storeFile;
    m_notedText = text;
}

std::optional<QString> PhoneList::notedLastUpdated(const QString& storeFile) const {
    if (m_notedStore.isEmpty() || m_notedStore != storeFile)
        return std::nullopt;
    return m_notedText;
}

void PhoneList::forgetLastUpdated() {
    m_notedStore.clear();
    m_notedText.clear();
}

bool PhoneList::writeInOrder(quint64 copyNumber, const std::function<void()>& write) {
    const std::lock_guard lock(m_writing);
    // With 5 written last, copies 4 and 5 are refused and 6 runs.
    if (copyNumber != 0 && copyNumber <= m_written)
        return false;
    write();
    // Reached once `write` has returned, so a throw leaves the number unchanged. The maximum keeps
    // copy 0 from lowering it.
    m_written = std::max(m_written, copyNumber);
    return true;
}

} // namespace phonelist
