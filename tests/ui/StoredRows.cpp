/*
 * Turns rows into a flat list of key and text pairs, the row count first, and hands it to the
 * store in one saveSettings call.
 */
#include "tests/ui/StoredRows.h"

#include "core/SettingsStore.h"
#include "phonelist/store/PhoneListStore.h"

#include <QList>
#include <QPair>

namespace tests {

void storeRows(core::Store& store, const QVector<QStringList>& rows) {
    QList<QPair<QString, QString>> entries{
        {QStringLiteral("RowCount"), QString::number(rows.size())}};
    // Keys count from one, column before row: rows[0][4] goes under rowKey(5, 1). A short row gets
    // no keys for its missing cells.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            entries.append({phonelist::rowKey(c + 1, r + 1), rows[r][c]});
    store.saveSettings(entries);
}

void storeLastNames(core::Store& store, const QStringList& lastNames) {
    QList<QPair<QString, QString>> entries{
        {QStringLiteral("RowCount"), QString::number(lastNames.size())}};
    for (int r = 0; r < lastNames.size(); ++r) {
        entries.append({phonelist::rowKey(1, r + 1), lastNames[r]});
        // The number follows the row counted from one, so lastNames[0] gets 555-1.
        entries.append({phonelist::rowKey(5, r + 1), QStringLiteral("555-%1").arg(r + 1)});
    }
    store.saveSettings(entries);
}

} // namespace tests
