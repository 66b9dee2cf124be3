#include "ui/SaveResults.h"

#include "core/Dialogs.h"
#include "core/FileChecks.h"
#include "core/FileIdentity.h"
#include "core/ErrorReport.h"
#include "core/SafeFile.h"
#include "core/Services.h"
#include "report/WorkbookFiles.h"
#include "ui/PaperCommands.h"

#include <QFileInfo>

#include <cerrno>
#include <stdexcept>

namespace preview {
namespace {

// A file the user may not write stays as it is, as the platform's copy would leave it.
void copyWorkbook(const QString& source, const files::Identity& written, const QString& target) {
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isWritable())
        throw std::runtime_error(
            safefile::describeFailure(QStringLiteral("Cannot write"), target, EACCES)
                .toStdString());
    safefile::writeReplacing(target, files::readWritten(source, written));
}

// A name ending in ".pdf" asks for the sheet as a PDF file instead of the workbook, one ending
// in ".xlsx" or ".ods" for the workbook in that format.
void saveTo(const sheet::Engine& engine, const QString& workbookFile,
            const files::Identity& written, const QString& target, settings::Store& store) {
    const workbookfiles::Format format = workbookfiles::formatOf(target);
    if (target.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        paper::saveWorkbookPdf(engine, workbookFile, written, target,
                               paperlayout::readPaperSettings(store));
    else if (format == workbookfiles::Format::Xlsx || format == workbookfiles::Format::Ods)
        workbookfiles::convertWorkbook(files::readWritten(workbookFile, written), workbookFile,
                                       target);
    else
        copyWorkbook(workbookFile, written, target);
}

} // namespace

void saveResultsToExcelFile(const Services& services, const sheet::Engine& engine,
                            const QString& excelFile, const files::Identity& written) {
    dialogs::DialogSeam& seam = services.dialogs;
    errors::GuardedProcedure procedure(services, errors::kSaveResults);
    QString fileName;
    QString dialogTitle;
    QString filter;
    QString chosenPath;
    qint16 overwrite = 0;

    procedure.line(106, [&] { fileName = QString(); });
    procedure.line(108, [&] { dialogTitle = QStringLiteral("Save File"); });
    procedure.line(
        110, [&] {
            filter = QStringLiteral("Excel Files (*.xls)|*.xls|") + paper::pdfFilter() +
                     workbookfiles::newerFormatFilters();
        });
    procedure.line(112, [&] { fileName = seam.saveFileName(dialogTitle, filter, fileName); });
    procedure.line(114, [&] { chosenPath = fileName; });
    if (procedure.test(116, [&] { return !chosenPath.isEmpty(); })) {
        // The old file is not deleted first: the copy replaces it only once it is complete.
        if (procedure.test(118, [&] { return files::exists(chosenPath); })) {
            procedure.line(120, [&] {
                overwrite = qint16(dialogs::messageBox(seam,
                                                       QStringLiteral("Are you sure you wish to "
                                                                      "overwrite ") +
                                                           chosenPath + QStringLiteral(" ?"),
                                                       dialogs::YesNo));
            });
        } else {
            procedure.line(126, [&] { overwrite = dialogs::Yes; });
        }
    }
    const int reportsBeforeCopy = procedure.reportsShown();
    if (procedure.test(128, [&] { return overwrite == dialogs::Yes; }))
        procedure.line(130, [&] { saveTo(engine, excelFile, written, chosenPath, *services.store); });
    // "Done." after a failed copy would tell the user the file was saved.
    if (procedure.reportsShown() > reportsBeforeCopy)
        return;
    procedure.line(132, [&] { dialogs::messageBox(seam, QStringLiteral("Done.")); });
}

} // namespace preview
