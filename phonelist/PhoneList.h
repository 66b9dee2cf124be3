#pragma once

#include "phonelist/RecordSet.h"

#include <memory>

namespace phonelist {

// The phone list the program works on: the table in use, which loading the store and
// "Delete All" replace. main() owns the one its windows share; tests build their own.
class PhoneList {
public:
    PhoneList() = default;
    PhoneList(const PhoneList&) = delete;
    PhoneList& operator=(const PhoneList&) = delete;

    // Without a table, fails with "Object required", as a missing object does.
    RecordSet& table();
    const RecordSet& table() const;
    bool hasTable() const { return m_table != nullptr; }
    // Returns the table it replaced, so a view bound to it can be rebound before it goes.
    std::unique_ptr<RecordSet> replaceTable(std::unique_ptr<RecordSet> table);

private:
    std::unique_ptr<RecordSet> m_table;
};

} // namespace phonelist
