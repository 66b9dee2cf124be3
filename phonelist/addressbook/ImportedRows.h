#pragma once

#include "phonelist/editing/CellBlock.h"
#include "phonelist/editing/ListCommands.h"
#include "phonelist/model/ContactRow.h"
#include "phonelist/model/RecordSet.h"

#include <QString>

// Contacts read from an address-book file going into the list as one undo step.
namespace phonelist {

using ImportMode = ReplaceRowsCommand::Mode;

// The contacts as a block of cell texts in the list's column order.
CellBlock cellBlockOf(const ContactRows& rows);

// Why the contacts cannot go into the list in this mode (too many rows for a sheet, a text
// longer than a cell holds), or an empty text.
QString importProblem(const RecordSet& set, const ContactRows& rows, ImportMode mode);

} // namespace phonelist
