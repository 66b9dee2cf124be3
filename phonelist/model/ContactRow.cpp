/*
 * Turns a table into plain rows of texts, reading by position so its cursor stays put, and tells
 * whether such a row is blank.
 */
#include "phonelist/model/ContactRow.h"

#include <algorithm>

namespace phonelist {

bool isEmptyContact(const ContactRow& row) {
    return std::all_of(row.begin(), row.end(), [](const QString& text) { return text.isEmpty(); });
}

ContactRows contactRowsOf(const RecordSet& table) {
    ContactRows rows;
    rows.reserve(table.RecordCount());
    for (int position = 0; position < table.RecordCount(); ++position) {
        ContactRow row;
        // Missing fields leave their texts empty; fields beyond kColumnCount are ignored.
        for (int column = 0; column < kColumnCount && column < table.FieldCount(); ++column)
            row[column] = table.ValueAt(position, column).value_or(QString());
        rows.append(row);
    }
    return rows;
}

} // namespace phonelist
