/*
 * Supplies the column names and uses them to define a table's columns one at a time, before the
 * table is opened.
 */
#include "phonelist/model/PhoneListTable.h"

namespace phonelist {

const QStringList& columnNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList names = {QStringLiteral("Last Name"),   QStringLiteral("First Name"),
                                      QStringLiteral("Spouse/Kids"), QStringLiteral("Address"),
                                      QStringLiteral("Home Number"), QStringLiteral("Work Number"),
                                      QStringLiteral("Cell Number"), QStringLiteral("E-mail")};
    return names;
}

void appendColumn(RecordSet& table, int column) {
    // Variable-length text declared 1024 wide, as the stored list has always been.
    constexpr int kDeclaredFieldSize = 1024;
    // AppendField throws once the table is open, and `column` must lie within the names.
    table.AppendField(columnNames().at(column), RecordSet::FieldType::VariableText,
                      kDeclaredFieldSize, RecordSet::FieldAttributes::MayBeNull);
}

} // namespace phonelist
