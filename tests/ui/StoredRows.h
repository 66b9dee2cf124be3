#pragma once

#include <QStringList>
#include <QVector>

namespace core {
class Store;
} // namespace core

namespace tests {

// Writes the rows into the store as a previous closing left them, row by row, eight texts or
// fewer each, with their count.
void storeRows(core::Store& store, const QVector<QStringList>& rows);
// The same with one last name per row, each with the home number 555-<row>.
void storeLastNames(core::Store& store, const QStringList& lastNames);

} // namespace tests
