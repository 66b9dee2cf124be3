/*
 * Moves contacts between files and the phone list, with every question and message going through
 * the dialog seam. An import reads the file, lets the user settle the columns in a preview, and
 * hands the answer to importPreviewed, which makes the change as a single undo command. An export
 * picks the writer from the ending of the chosen name. Exceptions from reading or writing files
 * end in a message box and do not reach the caller.
 */
#include "ui/ContactCommands.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/FileChecks.h"
#include "phonelist/ContactExport.h"
#include "phonelist/ContactsPreview.h"
#include "phonelist/ImportedRows.h"
#include "phonelist/PhoneList.h"
#include "phonelist/RememberedColumns.h"
#include "report/ListSpreadsheet.h"
#include "report/SpreadsheetImport.h"
#include "report/WorkbookFiles.h"

#include <QFileInfo>
#include <QUndoStack>

#include <stdexcept>
#include <utility>

namespace contacts {
namespace {

void tellNoContacts(dialogs::DialogSeam& seam, const QString& name,
                    const QString& caption = QString()) {
    dialogs::messageBox(
        seam, QStringLiteral("No contacts were found in %1. Nothing was imported.").arg(name),
        dialogs::Information, caption);
}

enum class Format { Csv, VCard, Spreadsheet, Unknown };

// Goes by the text after the last dot, in any case: "staff.old.CSV" gives "csv" and so Csv. A name
// without a dot has an empty suffix and is Unknown.
Format formatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("csv"))
        return Format::Csv;
    if (suffix == QStringLiteral("vcf") || suffix == QStringLiteral("vcard"))
        return Format::VCard;
    if (suffix == QStringLiteral("xlsx") || suffix == QStringLiteral("ods"))
        return Format::Spreadsheet;
    return Format::Unknown;
}

} // namespace

// Returns true only when importPreviewed has pushed a change. A cancelled file dialog, an
// unreadable file, a file without contacts and a cancelled preview all return false before the
// list is touched.
bool importContacts(dialogs::DialogSeam& seam, const phonelist::TableRef& table, QUndoStack& undo,
                    settings::Store& store) {
    const QString path = seam.openFileName(
        QStringLiteral("Import"),
        QStringLiteral("All supported files (*.vcf *.vcard *.csv *.txt *.xlsx *.ods *.xls)|"
                       "*.vcf *.vcard *.csv *.txt *.xlsx *.ods *.xls|"
                       "vCard (*.vcf *.vcard)|*.vcf *.vcard|"
                       "Delimited text (*.csv *.txt)|*.csv *.txt|"
                       "Spreadsheets (*.xlsx *.ods *.xls)|*.xlsx *.ods *.xls|"
                       "All files (*)|*|"));
    if (path.isEmpty())
        return false;
    const QString name = QFileInfo(path).fileName();
    phonelist::ImportedFile file;
    // The second reading with the remembered mapping is inside the same try, so a failure there
    // also ends the import, even though the first reading worked.
    try {
        file = spreadsheetimport::importContacts(path);
        // A header met before is read as the user mapped it then, unless that mapping finds
        // nothing in this file, which the preview could then never show to be changed.
        if (file.columns.header) {
            const phonelist::ColumnMapping remembered =
                phonelist::rememberedColumns(store, file.columns.names);
            if (!remembered.isEmpty()) {
                phonelist::ImportedFile mapped = spreadsheetimport::importContacts(path, remembered);
                // If the remembered mapping yields no rows, the result of the first reading stays
                // in use.
                if (!mapped.rows.isEmpty())
                    file = std::move(mapped);
            }
        }
    } catch (const std::exception& failure) {
        dialogs::messageBox(seam,
                            errors::describe(failure) + QStringLiteral("\r\nNothing was imported."),
                            dialogs::Exclamation);
        return false;
    }
    // Checked before the preview is built, so the user is not asked about an empty list.
    if (file.rows.isEmpty()) {
        tellNoContacts(seam, name);
        return false;
    }
    phonelist::ContactsPreview preview(name, file.rows, *table);
    // Columns can be chosen only when the reader reported column names. The callback reads the
    // file again from its path with the mapping it is given, so the file must still be there while
    // the preview is open.
    if (!file.columns.names.isEmpty())
        preview.setColumns(file.columns, file.mapping, [path](const phonelist::ColumnMapping& m) {
            return phonelist::importAddressBookFile(path, m).rows;
        });
    const dialogs::ImportAnswer answer = seam.importPreview(preview);
    if (answer.action == dialogs::ImportAnswer::Cancel)
        return false;
    // Stored only after Cancel is ruled out, and taken from the preview because the user may have
    // changed the mapping there. It is kept even if importPreviewed then refuses the rows.
    if (file.columns.header)
        phonelist::rememberColumns(store, file.columns.names, preview.mapping());
    return importPreviewed(seam, table, undo, preview, answer);
}

// Carries out an answer already given in a preview. It tests for Cancel itself, so a caller may
// pass the answer on unchecked, and it returns true only after the undo command has been pushed.
bool importPreviewed(dialogs::DialogSeam& seam, const phonelist::TableRef& table, QUndoStack& undo,
                     const phonelist::ContactsPreview& preview, const dialogs::ImportAnswer& answer,
                     const QString& caption) {
    if (answer.action == dialogs::ImportAnswer::Cancel)
        return false;
    if (preview.rows().isEmpty()) {
        tellNoContacts(seam, preview.source(), caption);
        return false;
    }
    // Rows can run out here although the preview had some: when contacts already in the list are
    // skipped, a file holding nothing else leaves none. That gets its own message, since the file
    // was not empty.
    const phonelist::ContactRows rows = preview.rowsToImport(answer.skipInList);
    if (rows.isEmpty()) {
        dialogs::messageBox(
            seam,
            QStringLiteral("Every contact in %1 is already in the list. Nothing was "
                           "imported.")
                .arg(preview.source()),
            dialogs::Information, caption);
        return false;
    }
    // Cancel has been dealt with above, so an answer other than AddBelow means Replace.
    const phonelist::ImportMode mode = answer.action == dialogs::ImportAnswer::AddBelow
                                           ? phonelist::ImportMode::Append
                                           : phonelist::ImportMode::Replace;
    // Asked with the same rows and mode that the command will get, and before the push, so a
    // refused import leaves neither a changed list nor an undo step.
    const QString problem = phonelist::importProblem(*table, rows, mode);
    if (!problem.isEmpty()) {
        dialogs::messageBox(seam, problem, dialogs::Exclamation, caption);
        return false;
    }
    // The first imported row becomes current; Undo gives back the rows as they were.
    undo.push(new phonelist::ReplaceRowsCommand(table, phonelist::cellBlockOf(rows), mode));
    return true;
}

// The ending of the returned path decides the format, not the filter picked in the dialog:
// "list.ods" is written as a spreadsheet even under the csv filter.
void exportContacts(dialogs::DialogSeam& seam, const phonelist::PhoneList& list) {
    const QString path =
        seam.saveFileName(QStringLiteral("Export"),
                          QStringLiteral("Delimited text (*.csv)|*.csv|vCard (*.vcf)|*.vcf|") +
                              workbookfiles::newerFormatFilters(),
                          QStringLiteral("Phone List.csv"));
    if (path.isEmpty())
        return;
    const Format format = formatOf(path);
    // Refused before the overwrite question, so nobody is asked to give up a file that could not
    // be written anyway.
    if (format == Format::Unknown) {
        dialogs::messageBox(
            seam,
            QStringLiteral("Nothing was exported to %1: choose a name that ends in "
                           ".csv for delimited text, in .vcf for vCard, or in .xlsx "
                           "or .ods for a spreadsheet.")
                .arg(path),
            dialogs::Exclamation);
        return;
    }
    if (files::exists(path) &&
        dialogs::messageBox(seam,
                            QStringLiteral("Are you sure you wish to overwrite ") + path +
                                QStringLiteral(" ?"),
                            dialogs::YesNo) != dialogs::Yes)
        return;
    // Unknown was turned away above, so the last branch handles Spreadsheet alone.
    try {
        const phonelist::ContactRows rows = list.rows();
        if (format == Format::Csv)
            phonelist::exportContactsAsCsv(path, rows);
        else if (format == Format::VCard)
            phonelist::exportContactsAsVCard(path, rows);
        else
            listspreadsheet::exportContacts(path, rows);
    } catch (const std::exception& failure) {
        dialogs::messageBox(
            seam, QStringLiteral("The list could not be exported.\r\n") + errors::describe(failure),
            dialogs::Exclamation);
    }
}

} // namespace contacts
