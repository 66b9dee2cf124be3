/*
 * Builds two phone lists in which each cell names its own generation, row and column, and tells
 * from a table which of them it holds. fillTable() and recognise() both take their texts from
 * cellText(), so a cell from the other list, or one in the wrong place, shows as a difference.
 */
#include "tests/reliability/StoreGenerations.h"

#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/PhoneListStore.h"

namespace tests {

int rowCount(char generation) {
    return generation == 'A' ? kRowsA : kRowsB;
}

QString cellText(char generation, int row, int column) {
    // Row 2, column 3 of A reads "A row 2 column 3 " followed by forty letters a.
    return QStringLiteral("%1 row %2 column %3 ").arg(QChar(generation)).arg(row).arg(column) +
           QString(40, QChar(generation == 'A' ? 'a' : 'b'));
}

void fillTable(phonelist::PhoneList& list, char generation) {
    auto table = phonelist::createPhoneListTable();
    for (int row = 1; row <= rowCount(generation); ++row) {
        table->AddNew();
        for (int column = 1; column <= phonelist::kColumnCount; ++column)
            table->Fields(column - 1).SetValue(cellText(generation, row, column));
        table->Update();
    }
    list.replaceTable(std::move(table));
}

char recognise(const phonelist::RecordSet& table, QString* problem) {
    const int count = table.RecordCount();
    // The row count picks the candidate, 60 for A and 45 for B; the cells must then all agree with
    // it.
    const char generation = count == kRowsA ? 'A' : count == kRowsB ? 'B' : '?';
    if (generation == '?') {
        *problem = QStringLiteral("the store holds %1 rows").arg(count);
        return '?';
    }
    for (int row = 1; row <= count; ++row) {
        for (int column = 1; column <= phonelist::kColumnCount; ++column) {
            const QString text = table.ValueAt(row - 1, column - 1).value_or(QString());
            if (text != cellText(generation, row, column)) {
                *problem = QStringLiteral("%1 rows, but row %2 column %3 holds \"%4\"")
                               .arg(count)
                               .arg(row)
                               .arg(column)
                               .arg(text);
                return '?';
            }
        }
    }
    return generation;
}

} // namespace tests
