#pragma once

#include "phonelist/ContactRow.h"

#include <QString>

class QUndoStack;
class RecordSet;

namespace phonelist {
class TableRef;
}

namespace dialogs {
class DialogSeam;
}

// Contacts in and out of the list: "Import..." reads an address-book file into the list,
// "Export..." writes the list as delimited text or vCard. Each asks through the seam it is given,
// and every failure is told in one box with the list and the files left as they were.
namespace contacts {

// Asks for a file, reads all of its contacts, then asks whether they go below the list or
// replace it; the change is pushed onto undo as one step. Returns true when the list was
// changed.
bool importContacts(dialogs::DialogSeam& seam, const phonelist::TableRef& table, QUndoStack& undo);

// Asks whether the contacts read (`found` says how many and from where) go below the list or
// replace it, in a box with `caption`; the change is pushed onto undo as one step. Returns
// true when the list was changed.
bool addOrReplace(dialogs::DialogSeam& seam, const phonelist::TableRef& table, QUndoStack& undo,
                  const phonelist::ContactRows& rows, const QString& found,
                  const QString& caption);

// Asks for a file and writes the list to it: as delimited text when its name ends in ".csv",
// as vCard when it ends in ".vcf" or ".vcard".
void exportContacts(dialogs::DialogSeam& seam, const RecordSet& table);

} // namespace contacts
