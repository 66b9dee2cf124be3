#include "directory/PeopleOrder.h"

#include "phonelist/ListSort.h"
#include "phonelist/PhoneListTable.h"
#include "phonelist/RecordSet.h"

#include <memory>

namespace directory {
namespace {

// A two-column table of the names, in the order given, for the list's own sort.
std::unique_ptr<RecordSet> namesTable(const phonelist::ContactRows& people,
                                      const QVector<int>& order) {
    auto table = std::make_unique<RecordSet>();
    phonelist::appendColumn(*table, phonelist::kLastName);
    phonelist::appendColumn(*table, phonelist::kFirstName);
    table->Open();
    for (const int index : order) {
        table->AddNew();
        for (int column : {phonelist::kLastName, phonelist::kFirstName}) {
            // Only the sort key: a name too long for a cell is refused later, as a whole.
            table->SetValueAt(table->CurrentPosition(), column,
                              people[index][column].left(RecordSet::kMaxTextLength));
        }
        table->Update();
    }
    return table;
}

} // namespace

void sortPeople(phonelist::ContactRows& people, const QLocale& locale) {
    QVector<int> order(people.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort is stable: by first name, then by last name, gives last name then first name.
    for (int column : {phonelist::kFirstName, phonelist::kLastName}) {
        const std::unique_ptr<RecordSet> table = namesTable(people, order);
        const QVector<int> step =
            phonelist::listsort::sortedOrder(*table, column, Qt::AscendingOrder, locale);
        QVector<int> next(order.size());
        for (int i = 0; i < step.size(); ++i)
            next[i] = order[step[i]];
        order = next;
    }
    phonelist::ContactRows sorted;
    sorted.reserve(people.size());
    for (const int index : order)
        sorted.append(people[index]);
    people = sorted;
}

} // namespace directory
