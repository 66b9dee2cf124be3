#include "ui/ContactCommands.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/FileChecks.h"
#include "phonelist/AddressBookImport.h"
#include "phonelist/ContactExport.h"
#include "phonelist/ImportedRows.h"

#include <QFileInfo>
#include <QLocale>
#include <QUndoStack>

#include <stdexcept>

namespace contacts {
namespace {

QString foundText(qsizetype count, const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (count == 1)
        return QStringLiteral("1 contact was found in %1.").arg(name);
    return QStringLiteral("%1 contacts were found in %2.").arg(QLocale().toString(count), name);
}

enum class Format { Csv, VCard, Unknown };

Format formatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("csv"))
        return Format::Csv;
    if (suffix == QStringLiteral("vcf") || suffix == QStringLiteral("vcard"))
        return Format::VCard;
    return Format::Unknown;
}

} // namespace

bool importContacts(dialogs::DialogSeam& seam, const phonelist::TableRef& table, QUndoStack& undo) {
    const QString path = seam.openFileName(
        QStringLiteral("Import"), QStringLiteral("vCard (*.vcf *.vcard)|*.vcf *.vcard|"
                                                 "Delimited text (*.csv *.txt)|*.csv *.txt|"
                                                 "All files (*)|*|"));
    if (path.isEmpty())
        return false;
    phonelist::ContactRows rows;
    try {
        rows = phonelist::importAddressBook(path);
    } catch (const std::exception& failure) {
        dialogs::MsgBox(seam,
                        errors::describe(failure) + QStringLiteral("\r\nNothing was imported."),
                        dialogs::Exclamation);
        return false;
    }
    if (rows.isEmpty()) {
        dialogs::MsgBox(seam,
                        QStringLiteral("No contacts were found in %1. Nothing was imported.")
                            .arg(QFileInfo(path).fileName()),
                        dialogs::Information);
        return false;
    }
    return addOrReplace(seam, table, undo, rows, foundText(rows.size(), path),
                        QStringLiteral("Import"));
}

bool addOrReplace(dialogs::DialogSeam& seam, const phonelist::TableRef& table, QUndoStack& undo,
                  const phonelist::ContactRows& rows, const QString& found,
                  const QString& caption) {
    const int chosen = seam.choice(
        found + QStringLiteral("\r\nAdd them below the list, or replace the list with them?"),
        caption,
        {QStringLiteral("Add Below the List"), QStringLiteral("Replace the List"),
         QStringLiteral("Cancel")});
    if (chosen != 0 && chosen != 1)
        return false;
    const phonelist::ImportMode mode =
        chosen == 0 ? phonelist::ImportMode::Append : phonelist::ImportMode::Replace;
    const QString problem = phonelist::importProblem(*table, rows, mode);
    if (!problem.isEmpty()) {
        dialogs::MsgBox(seam, problem, dialogs::Exclamation);
        return false;
    }
    // The first imported row becomes current; Undo gives back the rows as they were.
    undo.push(new phonelist::ReplaceRowsCommand(table, phonelist::cellBlockOf(rows), mode));
    return true;
}

void exportContacts(dialogs::DialogSeam& seam, const RecordSet& table) {
    const QString path =
        seam.saveFileName(QStringLiteral("Export"),
                          QStringLiteral("Delimited text (*.csv)|*.csv|vCard (*.vcf)|*.vcf|"),
                          QStringLiteral("Phone List.csv"));
    if (path.isEmpty())
        return;
    const Format format = formatOf(path);
    if (format == Format::Unknown) {
        dialogs::MsgBox(seam,
                        QStringLiteral("Nothing was exported to %1: choose a name that ends in "
                                       ".csv for delimited text or in .vcf for vCard.")
                            .arg(path),
                        dialogs::Exclamation);
        return;
    }
    if (files::exists(path) &&
        dialogs::MsgBox(seam,
                        QStringLiteral("Are you sure you wish to overwrite ") + path +
                            QStringLiteral(" ?"),
                        dialogs::YesNo) != dialogs::Yes)
        return;
    try {
        const phonelist::ContactRows rows = phonelist::contactRowsOf(table);
        if (format == Format::Csv)
            phonelist::exportContactsAsCsv(path, rows);
        else
            phonelist::exportContactsAsVCard(path, rows);
    } catch (const std::exception& failure) {
        dialogs::MsgBox(
            seam, QStringLiteral("The list could not be exported.\r\n") + errors::describe(failure),
            dialogs::Exclamation);
    }
}

} // namespace contacts
