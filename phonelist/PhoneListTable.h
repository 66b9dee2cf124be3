#pragma once

#include "phonelist/RecordSet.h"

#include <QString>
#include <QStringList>

#include <memory>

// The one program-wide phone list table and its column set.
namespace phonelist {

constexpr int kColumnCount = 8;
// The most data rows the generated sheet can hold below its four title and header rows.
constexpr int kMaxRows = 65532;

// "Last Name", "First Name", ... "E-mail", in column order.
const QStringList& columnNames();

// Appends column `column` (0-based) to a table being built, with its declared type and
// size: the one place the table's schema is written down.
void appendColumn(RecordSet& table, int column);

// The table in use. LoadPhoneList and "Delete All" replace it.
RecordSet& table();
bool hasTable();
// Returns the table it replaced, so a view bound to it can be rebound before it goes.
std::unique_ptr<RecordSet> setTable(std::unique_ptr<RecordSet> table);

} // namespace phonelist
