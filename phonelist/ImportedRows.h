#pragma once

#include "phonelist/CellBlock.h"
#include "phonelist/ContactRow.h"
#include "phonelist/ListCommands.h"
#include "phonelist/RecordSet.h"

#include <QString>

// Contacts read from an address-book file going into the list: the same change as the import
// undo step makes, so a window can make it directly or push it as one step.
namespace phonelist {

using ImportMode = ReplaceRowsCommand::Mode;

// The contacts as a block of cell texts in the list's column order.
CellBlock cellBlockOf(const ContactRows& rows);

// Why the contacts cannot go into the list in this mode (too many rows for a sheet, a text
// longer than a cell holds), or an empty text.
QString importProblem(const RecordSet& set, const ContactRows& rows, ImportMode mode);

// Adds the contacts below the list or replaces the list with them; the first imported row
// becomes current. Checks first and throws std::invalid_argument with importProblem's text,
// the list unchanged, when they cannot be taken.
void takeImportedRows(RecordSet& set, const ContactRows& rows, ImportMode mode);

} // namespace phonelist
