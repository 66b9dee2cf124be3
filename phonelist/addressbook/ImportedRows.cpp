/*
 * Turns contact rows into a cell block and asks ReplaceRowsCommand whether the set can take it,
 * without changing the set.
 */
#include "phonelist/addressbook/ImportedRows.h"

namespace phonelist {

CellBlock cellBlockOf(const ContactRows& rows) {
    CellBlock block;
    block.reserve(rows.size());
    for (const ContactRow& row : rows)
        block.append(QStringList(row.begin(), row.end()));
    return block;
}

QString importProblem(const RecordSet& set, const ContactRows& rows, ImportMode mode) {
    return ReplaceRowsCommand::problem(set, cellBlockOf(rows), mode);
}

} // namespace phonelist
