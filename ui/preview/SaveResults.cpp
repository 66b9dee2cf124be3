#include "ui/preview/SaveResults.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/FileChecks.h"
#include "core/FileIdentity.h"
#include "core/SafeFile.h"
#include "core/Services.h"
#include "report/files/WorkbookFiles.h"
#include "ui/preview/PaperCommands.h"

#include <QFileInfo>

#include <cerrno>
#include <stdexcept>

namespace ui {
namespace {

// A file the user may not write stays as it is, as the platform's copy would leave it.
void copyWorkbook(const QString& source, const core::Identity& written, const QString& target) {
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isWritable())
        throw std::runtime_error(
            core::describeFailure(QStringLiteral("Cannot write"), target, EACCES).toStdString());
    core::writeReplacing(target, core::readWritten(source, written));
}

// A name ending in ".pdf" asks for the sheet as a PDF file instead of the workbook, one ending
// in ".xlsx" or ".ods" for the workbook in that format.
void saveTo(const workbook::Engine& engine, const QString& workbookFile,
            const core::Identity& written, const QString& target, core::Store& store) {
    const report::Format format = report::formatOf(target);
    if (target.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        ui::saveWorkbookPdf(engine, workbookFile, written, target,
                            report::readPaperSettings(store));
    else if (format == report::Format::Xlsx || format == report::Format::Ods)
        report::convertWorkbook(core::readWritten(workbookFile, written), workbookFile, target);
    else
        copyWorkbook(workbookFile, written, target);
}

} // namespace

void saveResultsToExcelFile(const core::Services& services, const workbook::Engine& engine,
                            const QString& excelFile, const core::Identity& written) {
    core::DialogSeam& seam = services.dialogs;
    core::GuardedProcedure procedure(services, core::kSaveResults);
    QString fileName;
    QString dialogTitle;
    QString filter;
    QString chosenPath;
    qint16 overwrite = 0;

    procedure.line(106, [&] { fileName = QString(); });
    procedure.line(108, [&] { dialogTitle = QStringLiteral("Save File"); });
    procedure.line(110, [&] {
        filter = QStringLiteral("Excel Files (*.xls)|*.xls|") + ui::pdfFilter() +
                 report::newerFormatFilters();
    });
    procedure.line(112, [&] { fileName = seam.saveFileName(dialogTitle, filter, fileName); });
    procedure.line(114, [&] { chosenPath = fileName; });
    if (procedure.test(116, [&] { return !chosenPath.isEmpty(); })) {
        // The old file is not deleted first: the copy replaces it only once it is complete.
        if (procedure.test(118, [&] { return core::exists(chosenPath); })) {
            procedure.line(120, [&] {
                overwrite = qint16(core::messageBox(seam,
                                                    QStringLiteral("Are you sure you wish to "
                                                                   "overwrite ") +
                                                        chosenPath + QStringLiteral(" ?"),
                                                    core::YesNo));
            });
        } else {
            procedure.line(126, [&] { overwrite = core::Yes; });
        }
    }
    const int reportsBeforeCopy = procedure.reportsShown();
    if (procedure.test(128, [&] { return overwrite == core::Yes; }))
        procedure.line(130,
                       [&] { saveTo(engine, excelFile, written, chosenPath, *services.store); });
    // "Done." after a failed copy would tell the user the file was saved.
    if (procedure.reportsShown() > reportsBeforeCopy)
        return;
    procedure.line(132, [&] { core::messageBox(seam, QStringLiteral("Done.")); });
}

} // namespace ui
