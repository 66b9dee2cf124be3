#pragma once

#include <QString>

class QUndoStack;

namespace phonelist {
class ContactsPreview;
class PhoneList;
class TableRef;
} // namespace phonelist

namespace core {
class DialogSeam;
struct ImportAnswer;
} // namespace core

namespace core {
class Store;
} // namespace core

// Contacts in and out of the list: "Import..." reads an address-book file into the list,
// "Export..." writes the list as delimited text or vCard. Each asks through the seam it is given,
// and every failure is told in one box with the list and the files left as they were.
namespace ui {

// Asks for a file, reads all of its contacts, then shows them in the preview, where the user
// maps a delimited file's columns (remembered in the store for the next file with the same
// header), chooses whether contacts already in the list are skipped, and whether the rest go
// below the list or replace it; the change is pushed onto undo as one step. Returns true when
// the list was changed.
bool importContacts(core::DialogSeam& seam, const phonelist::TableRef& table, QUndoStack& undo,
                    core::Store& store);

// Brings in the contacts of `preview` as the user answered it: those the list holds already
// skipped when asked, the rest below the list or in its place, pushed onto undo as one step;
// a reason to bring in nothing is told in a box titled `caption` (none: the program's title).
// Returns true when the list was changed.
bool importPreviewed(core::DialogSeam& seam, const phonelist::TableRef& table, QUndoStack& undo,
                     const phonelist::ContactsPreview& preview, const core::ImportAnswer& answer,
                     const QString& caption = QString());

// Asks for a file and writes the list to it: as delimited text when its name ends in ".csv",
// as vCard when it ends in ".vcf" or ".vcard".
void exportContacts(core::DialogSeam& seam, const phonelist::PhoneList& list);

} // namespace ui
