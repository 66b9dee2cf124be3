#pragma once

#include <QString>

namespace phonelist {
class RecordSet;
class PhoneList;
} // namespace phonelist

// Two recognisable phone lists of different lengths. The store must always hold one of
// them whole; a mix of the two is what a torn write would leave.
namespace tests {

constexpr int kRowsA = 60;
constexpr int kRowsB = 45;

int rowCount(char generation);
// The text of a cell (row and column from 1), long enough that a save takes many writes.
QString cellText(char generation, int row, int column);

// Gives the list a table of the generation's rows.
void fillTable(phonelist::PhoneList& list, char generation);

// Which generation the table holds: 'A', 'B', or '?' with what is wrong.
char recognise(const phonelist::RecordSet& table, QString* problem);

} // namespace tests
