#pragma once

#include <functional>
#include <memory>

namespace phonelist {
class RecordSet;
} // namespace phonelist
namespace core {
struct Services;
} // namespace core

namespace core {
class GuardedProcedure;
} // namespace core

namespace phonelist {

class PhoneList;

// The row commands behind "Insert Below Selected Row", "Delete Selected Row" and "Delete All":
// guarded procedures on a phone list's table, with their questions, messages and error reports
// through the services' dialogs, and the stored row count from their store. What only a window has,
// it lends: the row its grid shows, its drawing lock and the binding of its grid to the table
// "Delete All" makes. Without a window each part is left out: no row is shown, nothing is locked,
// nothing is bound.
class RowCommands {
public:
    struct WindowParts {
        // The row the grid shows as current, -1 when it shows none.
        std::function<int()> shownRow;
        std::function<void(bool locked)> lockDrawing;
        // The list's table was replaced; the view binds to the new one.
        std::function<void()> bindTable;
    };

    // Makes the record set without fields that "Delete All" builds the new table in; a
    // maker that throws fails that step as an exhausted memory would.
    using TableMaker = std::function<std::unique_ptr<RecordSet>()>;

    // Without a maker the new table is a plain new record set. The list and the services stay
    // the caller's and must outlive the commands.
    RowCommands(PhoneList& list, const core::Services& services, WindowParts parts = {},
                TableMaker makeTable = {});
    void setTableMaker(TableMaker makeTable);

    void insertBelowSelectedRow();
    void deleteSelectedRow();
    void deleteAll();

private:
    void runRowCommand(int index);
    void insertBelow(core::GuardedProcedure& g);
    void deleteSelected(core::GuardedProcedure& g);
    void appendEmptyRow();
    int shownRow() const;
    void lockDrawing(bool locked);
    RecordSet& table();

    PhoneList& m_list;
    const core::Services& m_services;
    WindowParts m_parts;
    TableMaker m_makeTable;
};

} // namespace phonelist
