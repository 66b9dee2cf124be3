/*
 * Turns contacts into a cell block for ReplaceRowsCommand, which both judges and makes the change,
 * so a direct import keeps the same limits as the undo step.
 */
#include "phonelist/ImportedRows.h"

#include <stdexcept>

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

void takeImportedRows(RecordSet& set, const ContactRows& rows, ImportMode mode) {
    const CellBlock block = cellBlockOf(rows);
    const QString problem = ReplaceRowsCommand::problem(set, block, mode);
    if (!problem.isEmpty())
        throw std::invalid_argument(problem.toStdString());
    // The command is run once and then dropped, so this path leaves nothing to undo.
    ReplaceRowsCommand change(set, block, mode);
    change.redo();
}

} // namespace phonelist
