#include "ui/PaperCommands.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/FileChecks.h"
#include "core/Services.h"
#include "phonelist/PhoneList.h"
#include "phonelist/SheetTitle.h"
#include "report/SheetExport.h"
#include "report/SheetPrinting.h"
#include "report/WorkbookSheet.h"

#include <QPageLayout>
#include <QPrinter>

#include <functional>
#include <stdexcept>

namespace paper {
namespace {

using SheetSource = std::function<sheetexport::BuiltSheet()>;

// The list's table is read when the sheet is built, so a missing one is told as a failure.
SheetSource listSheet(const sheet::Engine& engine, settings::Store& store,
                      const phonelist::PhoneList& list) {
    return [&engine, &store, &list] {
        return sheetexport::buildSheet(engine, sheetexport::storedContent(store, list));
    };
}

// The working workbook's sheet, only from the file written: checked before it is opened and
// again once it is read, so a file put in its place meanwhile is refused too.
sheetexport::BuiltSheet workingSheet(const sheet::Engine& engine, const QString& workbookFile,
                                     const files::Identity& written) {
    files::requireWritten(workbookFile, written);
    sheetexport::BuiltSheet opened = sheetexport::openWorkbookSheet(engine, workbookFile);
    files::requireWritten(workbookFile, written);
    return opened;
}

void tell(dialogs::DialogSeam& seam, const QString& what, const std::exception& failure) {
    dialogs::MsgBox(seam, what + QStringLiteral("\r\n") + errors::describe(failure),
                    dialogs::Exclamation);
}

// The sheet is built before the dialog opens, so that the dialog shows its page.
void print(dialogs::DialogSeam& seam, const SheetSource& source) {
    try {
        const sheetexport::BuiltSheet built = source();
        const QPageLayout page = sheetprinting::pageLayoutOf(built.sheet());
        seam.print(QStringLiteral("Print"), page, [&](QPrinter& printer) {
            sheetprinting::printSheet(printer, built.sheet());
            if (printer.printerState() == QPrinter::Error)
                throw std::runtime_error("The printer reported an error.");
        });
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The sheet could not be printed."), failure);
    }
}

// The same question as the workbook's save asks before replacing a file.
bool mayWrite(dialogs::DialogSeam& seam, const QString& path) {
    if (!files::exists(path))
        return true;
    return dialogs::MsgBox(seam,
                           QStringLiteral("Are you sure you wish to overwrite ") + path +
                               QStringLiteral(" ?"),
                           dialogs::YesNo) == dialogs::Yes;
}

void exportPdf(dialogs::DialogSeam& seam, const SheetSource& source) {
    const QString path = seam.saveFileName(QStringLiteral("Export PDF"), pdfFilter(),
                                           QStringLiteral("Phone List.pdf"));
    if (path.isEmpty() || !mayWrite(seam, path))
        return;
    try {
        sheetprinting::saveSheetPdf(source().sheet(), path);
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The PDF file %1 could not be written.").arg(path), failure);
    }
}

} // namespace

QString pdfFilter() {
    return QStringLiteral("PDF Files (*.pdf)|*.pdf|");
}

void printList(const Services& services, const sheet::Engine& engine,
               const phonelist::PhoneList& list) {
    print(services.dialogs, listSheet(engine, *services.store, list));
}

void exportListPdf(const Services& services, const sheet::Engine& engine,
                   const phonelist::PhoneList& list) {
    exportPdf(services.dialogs, listSheet(engine, *services.store, list));
}

void printWorkbook(const Services& services, const sheet::Engine& engine,
                   const QString& workbookFile, const files::Identity& written) {
    print(services.dialogs, [&] { return workingSheet(engine, workbookFile, written); });
}

void exportWorkbookPdf(const Services& services, const sheet::Engine& engine,
                       const QString& workbookFile, const files::Identity& written) {
    exportPdf(services.dialogs, [&] { return workingSheet(engine, workbookFile, written); });
}

void saveWorkbookPdf(const sheet::Engine& engine, const QString& workbookFile,
                     const files::Identity& written, const QString& target) {
    sheetprinting::saveSheetPdf(workingSheet(engine, workbookFile, written).sheet(), target);
}

void editSheetTitle(const Services& services) {
    dialogs::DialogSeam& seam = services.dialogs;
    const std::optional<QString> title = seam.textInput(
        QStringLiteral("Sheet Title"), QStringLiteral("The title at the top of the sheet:"),
        phonelist::ReadSheetTitle(*services.store));
    if (!title)
        return;
    try {
        phonelist::SaveSheetTitle(*services.store, *title);
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The title was not changed."), failure);
    }
}

} // namespace paper
