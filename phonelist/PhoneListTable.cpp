/*
 * Keeps one table for the whole process and hands it out by reference; table() throws until
 * setTable() has put one in. The column captions sit beside it, and appendColumn() draws on them
 * to build a table's schema.
 */
#include "phonelist/PhoneListTable.h"

#include <stdexcept>

namespace phonelist {
namespace {
std::unique_ptr<RecordSet>& current() {
    // Constructed on the first call, so it exists however early a static initialiser asks for it.
    static std::unique_ptr<RecordSet> table;
    return table;
}
} // namespace

const QStringList& columnNames() {
    static const QStringList names = {QStringLiteral("Last Name"),   QStringLiteral("First Name"),
                                      QStringLiteral("Spouse/Kids"), QStringLiteral("Address"),
                                      QStringLiteral("Home Number"), QStringLiteral("Work Number"),
                                      QStringLiteral("Cell Number"), QStringLiteral("E-mail")};
    return names;
}

RecordSet& table() {
    if (!current())
        throw RecordSetError("Object required: the phone list table has not been created.");
    return *current();
}

bool hasTable() {
    return current() != nullptr;
}

std::unique_ptr<RecordSet> setTable(std::unique_ptr<RecordSet> table) {
    // A caller that drops the returned pointer destroys the old table at once, along with every
    // reference table() gave to it.
    std::swap(current(), table);
    return table;
}

void appendColumn(RecordSet& table, int column) {
    // Variable-length text declared 1024 wide, as the stored list has always been.
    constexpr int kDeclaredFieldSize = 1024;
    table.AppendField(columnNames().at(column), RecordSet::adVarChar, kDeclaredFieldSize,
                      RecordSet::adFldIsNullable);
}

} // namespace phonelist
