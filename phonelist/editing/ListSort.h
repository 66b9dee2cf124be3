#pragma once

#include "phonelist/model/ContactRow.h"
#include "phonelist/model/RecordSet.h"

#include <QLocale>
#include <QVector>

// The order of the list sorted by one column: the user's locale decides how letters compare,
// numbers inside texts compare by value ("Flat 2" before "Flat 10"), rows that compare equal
// keep their order, and empty cells (nulls included) go last whichever way the sort runs.
// Under the C locale, which compares code points only, the language-neutral order is used.
namespace phonelist {

// order[i] is the position, before sorting, of the row that sorting puts at i.
QVector<int> sortedOrder(const RecordSet& set, int column, Qt::SortOrder direction,
                         const QLocale& locale = QLocale());
// The same order of plain rows.
QVector<int> sortedOrder(const ContactRows& rows, int column, Qt::SortOrder direction,
                         const QLocale& locale = QLocale());

} // namespace phonelist
