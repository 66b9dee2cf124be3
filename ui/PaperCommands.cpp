#include "ui/PaperCommands.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/FileChecks.h"
#include "core/Services.h"
#include "phonelist/PhoneList.h"
#include "phonelist/SheetTitle.h"
#include "report/PaperSettings.h"
#include "report/SheetExport.h"
#include "report/SheetPrinting.h"
#include "report/WorkbookSheet.h"

#include <QFileInfo>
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
        return sheetexport::buildSheet(engine, sheetexport::storedContent(store, list),
                                       paperlayout::readPaperSettings(store));
    };
}

void tell(dialogs::DialogSeam& seam, const QString& what, const std::exception& failure) {
    dialogs::MsgBox(seam, what + QStringLiteral("\r\n") + errors::describe(failure),
                    dialogs::Exclamation);
}

void print(dialogs::DialogSeam& seam, const SheetSource& source,
           const paperlayout::PaperSettings& paper) {
    try {
        seam.print(QStringLiteral("Print"), [&](QPrinter& printer) {
            const sheetexport::BuiltSheet built = source();
            sheetprinting::printSheet(printer, built.sheet(), paper);
            if (printer.printerState() == QPrinter::Error)
                throw std::runtime_error("The printer reported an error.");
        });
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The sheet could not be printed."), failure);
    }
}

// A name typed without any extension gets ".pdf", as the filter shows.
QString withPdfSuffix(const QString& chosen) {
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + QStringLiteral(".pdf");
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

void exportPdf(dialogs::DialogSeam& seam, const SheetSource& source,
               const paperlayout::PaperSettings& paper) {
    const QString path = withPdfSuffix(seam.saveFileName(QStringLiteral("Export PDF"), pdfFilter(),
                                                         QStringLiteral("Phone List.pdf")));
    if (path.isEmpty() || !mayWrite(seam, path))
        return;
    try {
        sheetprinting::saveSheetPdf(source().sheet(), path, paper);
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
    print(services.dialogs, listSheet(engine, *services.store, list),
          paperlayout::readPaperSettings(*services.store));
}

void exportListPdf(const Services& services, const sheet::Engine& engine,
                   const phonelist::PhoneList& list) {
    exportPdf(services.dialogs, listSheet(engine, *services.store, list),
              paperlayout::readPaperSettings(*services.store));
}

void printWorkbook(const Services& services, const sheet::Engine& engine,
                   const QString& workbookFile) {
    print(
        services.dialogs, [&] { return sheetexport::openWorkbookSheet(engine, workbookFile); },
        paperlayout::readPaperSettings(*services.store));
}

void exportWorkbookPdf(const Services& services, const sheet::Engine& engine,
                       const QString& workbookFile) {
    exportPdf(
        services.dialogs, [&] { return sheetexport::openWorkbookSheet(engine, workbookFile); },
        paperlayout::readPaperSettings(*services.store));
}

void saveWorkbookPdf(const sheet::Engine& engine, const QString& workbookFile,
                     const QString& target, const paperlayout::PaperSettings& paper) {
    sheetprinting::saveSheetPdf(sheetexport::openWorkbookSheet(engine, workbookFile).sheet(),
                                target, paper);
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
