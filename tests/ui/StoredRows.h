#pragma once

#include <QStringList>
#include <QVector>

namespace settings {
class Store;
} // namespace settings

namespace testsupport {

// Writes the rows into the store as a previous closing left them, row by row, eight texts or
// fewer each, with their count.
void storeRows(settings::Store& store, const QVector<QStringList>& rows);

} // namespace testsupport
