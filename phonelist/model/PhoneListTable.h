#pragma once

#include "phonelist/model/RecordSet.h"

#include <QString>
#include <QStringList>

// The phone list table's column set.
namespace phonelist {

constexpr int kColumnCount = 8;
// The most data rows the generated sheet can hold below its four title and header rows.
constexpr int kMaxRows = 65532;

// "Last Name", "First Name", ... "E-mail", in column order.
const QStringList& columnNames();

// Appends column `column` (0-based) to a table being built, with its declared type and
// size: the one place the table's schema is written down.
void appendColumn(RecordSet& table, int column);

} // namespace phonelist
