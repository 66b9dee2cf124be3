/*
 * Moves contacts between files and the phone list. An import reads the file, shows the rows in a
 * preview and hands preview and answer to importPreviewed, which runs the last checks and pushes
 * one undo command; the directory import joins at that same step. An export settles the format
 * from the file name before it asks about overwriting or writes anything. Exceptions from the
 * first reading and from the writing end in a message box.
 */
#include "ui/main/ContactCommands.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/FileChecks.h"
#include "phonelist/addressbook/ContactExport.h"
#include "phonelist/addressbook/ContactsPreview.h"
#include "phonelist/addressbook/ImportedRows.h"
#include "phonelist/addressbook/RememberedColumns.h"
#include "phonelist/model/PhoneList.h"
#include "report/files/ListSpreadsheet.h"
#include "report/files/SpreadsheetImport.h"
#include "report/files/WorkbookFiles.h"

#include <QFileInfo>
#include <QUndoStack>

#include <stdexcept>
#include <utility>

namespace ui {
namespace {

void tellNoContacts(core::DialogSeam& seam, const QString& name,
                    const QString& caption = QString()) {
    core::messageBox(
        seam, QStringLiteral("No contacts were found in %1. Nothing was imported.").arg(name),
        core::Information, caption);
}

enum class Format { Csv, VCard, Spreadsheet, Unknown };

// Goes by the last suffix alone, in any letter case: "List.CSV" is Csv, while "list.csv.bak" is
// Unknown.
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

bool importContacts(core::DialogSeam& seam, const phonelist::TableRef& table, QUndoStack& undo,
                    core::Store& store) {
    const QString path = seam.openFileName(
        QStringLiteral("Import"),
        QStringLiteral("All supported files (*.vcf *.vcard *.csv *.txt *.xlsx *.ods *.xls)|"
                       "*.vcf *.vcard *.csv *.txt *.xlsx *.ods *.xls|"
                       "vCard (*.vcf *.vcard)|*.vcf *.vcard|"
                       "Delimited text (*.csv *.txt)|*.csv *.txt|"
                       "Spreadsheets (*.xlsx *.ods *.xls)|*.xlsx *.ods *.xls|"
                       "All files (*)|*|"));
    // An empty path means no file was chosen, so it ends without a message.
    if (path.isEmpty())
        return false;
    const QString name = QFileInfo(path).fileName();
    phonelist::ImportedFile file;
    try {
        // The first reading uses the mapping worked out from the file itself. It also yields the
        // column names needed to look up a remembered mapping, so a file with a known header is
        // read twice.
        file = report::importContacts(path);
        // A header met before is read as the user mapped it then, unless that mapping finds
        // nothing in this file, which the preview could then never show to be changed.
        if (file.columns.header) {
            const phonelist::ColumnMapping remembered =
                phonelist::rememberedColumns(store, file.columns.names);
            if (!remembered.isEmpty()) {
                // Read into a separate object, so the first result survives when the remembered
                // mapping yields no rows.
                phonelist::ImportedFile mapped = report::importContacts(path, remembered);
                if (!mapped.rows.isEmpty())
                    file = std::move(mapped);
            }
        }
    } catch (const std::exception& failure) {
        core::messageBox(seam,
                         core::describe(failure) + QStringLiteral("\r\nNothing was imported."),
                         core::Exclamation);
        return false;
    }
    if (file.rows.isEmpty()) {
        tellNoContacts(seam, name);
        return false;
    }
    phonelist::ContactsPreview preview(name, file.rows, *table);
    // Lets the preview get the rows again under another mapping. The function reads the file anew
    // on each call and holds its own copy of the path.
    if (!file.columns.names.isEmpty())
        preview.setColumns(file.columns, file.mapping, [path](const phonelist::ColumnMapping& m) {
            return phonelist::importAddressBookFile(path, m).rows;
        });
    const core::ImportAnswer answer = seam.importPreview(preview);
    if (answer.action == core::ImportAnswer::Cancel)
        return false;
    // Stores the mapping as it stands after the preview, and only when the user did not cancel. It
    // is kept even if importPreviewed then finds nothing to add.
    if (file.columns.header)
        phonelist::rememberColumns(store, file.columns.names, preview.mapping());
    return importPreviewed(seam, table, undo, preview, answer);
}

bool importPreviewed(core::DialogSeam& seam, const phonelist::TableRef& table, QUndoStack& undo,
                     const phonelist::ContactsPreview& preview, const core::ImportAnswer& answer,
                     const QString& caption) {
    // importContacts has already dealt with Cancel, but the directory import passes its answer on
    // unchecked.
    if (answer.action == core::ImportAnswer::Cancel)
        return false;
    // Tested again although importContacts refuses an empty file, because a mapping changed in the
    // preview can leave no rows.
    if (preview.rows().isEmpty()) {
        tellNoContacts(seam, preview.source(), caption);
        return false;
    }
    // From here on only the rows that remain count: with 10 contacts read, all 10 in the list and
    // skipping chosen, none remain and the user is told so.
    const phonelist::ContactRows rows = preview.rowsToImport(answer.skipInList);
    if (rows.isEmpty()) {
        core::messageBox(seam,
                         QStringLiteral("Every contact in %1 is already in the list. Nothing was "
                                        "imported.")
                             .arg(preview.source()),
                         core::Information, caption);
        return false;
    }
    // Cancel is ruled out above, so an answer other than AddBelow means replacing the list.
    const phonelist::ImportMode mode = answer.action == core::ImportAnswer::AddBelow
                                           ? phonelist::ImportMode::Append
                                           : phonelist::ImportMode::Replace;
    // Asked before the push, so a refused import leaves neither a changed list nor an undo step.
    // It gets the same rows and mode as the command below.
    const QString problem = phonelist::importProblem(*table, rows, mode);
    if (!problem.isEmpty()) {
        core::messageBox(seam, problem, core::Exclamation, caption);
        return false;
    }
    // The first imported row becomes current; Undo gives back the rows as they were.
    undo.push(new phonelist::ReplaceRowsCommand(table, phonelist::cellBlockOf(rows), mode));
    return true;
}

void exportContacts(core::DialogSeam& seam, const phonelist::PhoneList& list) {
    const QString path =
        seam.saveFileName(QStringLiteral("Export"),
                          QStringLiteral("Delimited text (*.csv)|*.csv|vCard (*.vcf)|*.vcf|") +
                              report::newerFormatFilters(),
                          QStringLiteral("Phone List.csv"));
    if (path.isEmpty())
        return;
    // The format is settled first, so a name that cannot be exported never leads to the overwrite
    // question.
    const Format format = formatOf(path);
    if (format == Format::Unknown) {
        core::messageBox(seam,
                         QStringLiteral("Nothing was exported to %1: choose a name that ends in "
                                        ".csv for delimited text, in .vcf for vCard, or in .xlsx "
                                        "or .ods for a spreadsheet.")
                             .arg(path),
                         core::Exclamation);
        return;
    }
    // Only an explicit Yes goes on; any other answer leaves the existing file alone.
    if (core::exists(path) &&
        core::messageBox(seam,
                         QStringLiteral("Are you sure you wish to overwrite ") + path +
                             QStringLiteral(" ?"),
                         core::YesNo) != core::Yes)
        return;
    try {
        const phonelist::ContactRows rows = list.rows();
        // Unknown has returned above, so the last branch is left with .xlsx and .ods alone.
        if (format == Format::Csv)
            phonelist::exportContactsAsCsv(path, rows);
        else if (format == Format::VCard)
            phonelist::exportContactsAsVCard(path, rows);
        else
            report::exportContacts(path, rows);
    } catch (const std::exception& failure) {
        core::messageBox(
            seam, QStringLiteral("The list could not be exported.\r\n") + core::describe(failure),
            core::Exclamation);
    }
}

} // namespace ui
