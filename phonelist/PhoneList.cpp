/*
 * Guards one owned table: both accessors throw a RecordSetError instead of returning a reference
 * through a null pointer.
 */
#include "phonelist/PhoneList.h"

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

std::unique_ptr<RecordSet> PhoneList::replaceTable(std::unique_ptr<RecordSet> table) {
    // After the swap the parameter holds the old table, or null on the first call.
    std::swap(m_table, table);
    return table;
}

} // namespace phonelist
