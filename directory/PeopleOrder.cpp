#include "directory/PeopleOrder.h"

#include "phonelist/editing/ListSort.h"

namespace directory {
namespace {

// The names of the people, in the order given, for the list's own sort.
phonelist::ContactRows namesOf(const phonelist::ContactRows& people, const QVector<int>& order) {
    phonelist::ContactRows names;
    names.reserve(order.size());
    for (const int index : order) {
        phonelist::ContactRow row;
        for (int column : {phonelist::kLastName, phonelist::kFirstName}) {
            // Only the sort key: a name too long for a cell is refused later, as a whole.
            row[size_t(column)] = people[index][size_t(column)].left(phonelist::kMaxTextLength);
        }
        names.append(row);
    }
    return names;
}

} // namespace

void sortPeople(phonelist::ContactRows& people, const QLocale& locale) {
    QVector<int> order(people.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort is stable: by first name, then by last name, gives last name then first name.
    for (int column : {phonelist::kFirstName, phonelist::kLastName}) {
        const QVector<int> step =
            phonelist::sortedOrder(namesOf(people, order), column, Qt::AscendingOrder, locale);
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
