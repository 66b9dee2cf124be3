/*
 * Turns the phone list or an already written workbook into paper, a PDF or a preview, and edits
 * the stored page setup and sheet title. The interactive output commands wrap their input in a
 * SheetSource, a function that builds the sheet on demand, and hand it to one shared routine for
 * printing, previewing or exporting. That routine runs the source through readableJob, which pairs
 * the sheet with the paper settings and may ask for another layout. The source runs inside the
 * routine's try block, so a std::exception while building reaches the user as a message. The store
 * carries the paper choice from one command to the next.
 */
#include "ui/preview/PaperCommands.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/FileChecks.h"
#include "core/Services.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/SheetTitle.h"
#include "report/files/SheetExport.h"
#include "report/files/WorkbookSheet.h"
#include "report/paper/ColumnFitting.h"
#include "report/paper/PagePainter.h"
#include "report/paper/PaperSettings.h"
#include "report/paper/SheetPrinting.h"

#include <QPrinter>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

namespace ui {
namespace {

using SheetSource = std::function<report::BuiltSheet()>;

// The list's table is read when the sheet is built, so a missing one is told as a failure.
SheetSource listSheet(const workbook::Engine& engine, core::Store& store,
                      const phonelist::PhoneList& list) {
    // Engine, store and list are held by reference and must outlive the returned function. Each
    // call reads the content and the paper settings afresh.
    return [&engine, &store, &list] {
        return report::buildSheet(engine, report::storedContent(store, list),
                                  report::readPaperSettings(store));
    };
}

// The working workbook's sheet, only from the file written: checked before it is opened and
// again once it is read, so a file put in its place meanwhile is refused too.
report::BuiltSheet workingSheet(const workbook::Engine& engine, const QString& workbookFile,
                                const core::Identity& written) {
    core::requireWritten(workbookFile, written);
    report::BuiltSheet opened = report::openWorkbookSheet(engine, workbookFile);
    core::requireWritten(workbookFile, written);
    return opened;
}

SheetSource workbookSheet(const workbook::Engine& engine, const QString& workbookFile,
                          const core::Identity& written) {
    // The path and the identity are copied into the function, so it doesn't depend on the caller's
    // arguments; only the engine is held by reference and must outlive it.
    return [&engine, workbookFile, written] {
        return workingSheet(engine, workbookFile, written);
    };
}

void tell(core::DialogSeam& seam, const QString& what, const std::exception& failure) {
    core::messageBox(seam, what + QStringLiteral("\r\n") + core::describe(failure),
                     core::Exclamation);
}

// A built sheet and the paper it goes on.
struct PaperJob {
    report::BuiltSheet built;
    report::PaperSettings paper;
};

// The sheet on the stored paper choice. When "One page" would print the list too small to
// read, the user is told the size once and may take "Pages" or "Directory" instead, which is
// then kept as the choice. Nothing when the user closes the question.
std::optional<PaperJob> readableJob(core::DialogSeam& seam, core::Store& store,
                                    const SheetSource& source) {
    // Braced initialisers run left to right: the sheet is built before the settings are read, and
    // a source that throws ends the command before any question is asked.
    PaperJob job{source(), report::readPaperSettings(store)};
    const std::optional<double> points = report::unreadableTextPoints(job.built.sheet(), job.paper);
    if (!points)
        return job;
    // The answer is the position of the button: 0 for Pages, 1 for Directory, 2 for Keep One Page.
    // The branches below rely on this order, so the list and they must change together.
    const int answer =
        seam.choice(report::unreadableTextWarning(*points) +
                        QStringLiteral("\r\n\r\nThe choice is kept for the next time, and \"Page "
                                       "Setup...\" changes it again."),
                    core::applicationTitle(),
                    {QStringLiteral("Use Pages"), QStringLiteral("Use Directory"),
                     QStringLiteral("Keep One Page")});
    if (answer < 0)
        return std::nullopt;
    // Keeping One Page saves nothing, so a later command on the same sheet and settings asks
    // again.
    if (answer == 2)
        return job;
    job.paper.layout = answer == 0 ? report::Layout::Pages : report::Layout::Directory;
    // Caught here and not in the caller, where a failed save would end the whole command as a
    // failed print, preview or export.
    try {
        report::savePaperSettings(store, job.paper);
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The layout is used this time but could not be kept."), failure);
    }
    // Widths and page setup follow the layout; a sheet read from a workbook stays as it is.
    job.built = source();
    return job;
}

// Ends without a message when readableJob returns nothing, since the user closed the question.
void print(core::DialogSeam& seam, core::Store& store, const SheetSource& source) {
    try {
        const std::optional<PaperJob> job = readableJob(seam, store, source);
        if (!job)
            return;
        // The sheet is built before the dialog opens, so that the dialog shows its page.
        const report::PagePainter pages(job->built.sheet(), job->paper);
        // The callback refers to the local job, so it may run only until this call returns. The
        // page layout and count come from the painter, while printSheet gets the same sheet and
        // settings again with the printer it is to use.
        seam.print(QStringLiteral("Print"), pages.pageLayout(), pages.pageCount(),
                   [&](QPrinter& printer) {
                       report::printSheet(printer, job->built.sheet(), job->paper);
                       // QPrinter reports trouble through its state and doesn't throw. Turning the
                       // error state into an exception keeps a failed print from ending like a
                       // successful one.
                       if (printer.printerState() == QPrinter::Error)
                           throw std::runtime_error("The printer reported an error.");
                   });
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The sheet could not be printed."), failure);
    }
}

void preview(core::DialogSeam& seam, core::Store& store, const SheetSource& source) {
    try {
        const std::optional<PaperJob> job = readableJob(seam, store, source);
        if (!job)
            return;
        seam.printPreview(QStringLiteral("Print Preview"), [&](QPrinter& printer) {
            report::printSheet(printer, job->built.sheet(), job->paper);
        });
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The pages could not be shown."), failure);
    }
}

// The same question as the workbook's save asks before replacing a file.
bool mayWrite(core::DialogSeam& seam, const QString& path) {
    // A path with no file needs no question; otherwise any answer but Yes counts as a refusal.
    if (!core::exists(path))
        return true;
    return core::messageBox(seam,
                            QStringLiteral("Are you sure you wish to overwrite ") + path +
                                QStringLiteral(" ?"),
                            core::YesNo) == core::Yes;
}

void exportPdf(core::DialogSeam& seam, core::Store& store, const SheetSource& source) {
    const QString path = seam.saveFileName(QStringLiteral("Export PDF"), pdfFilter(),
                                           QStringLiteral("Phone List.pdf"));
    // An empty path means no file was chosen. Both this and the overwrite question are settled
    // before the sheet is built, so a cancelled export never runs the source.
    if (path.isEmpty() || !mayWrite(seam, path))
        return;
    try {
        const std::optional<PaperJob> job = readableJob(seam, store, source);
        if (!job)
            return;
        report::saveSheetPdf(job->built.sheet(), path, job->paper);
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The PDF file %1 could not be written.").arg(path), failure);
    }
}

} // namespace

QString pdfFilter() {
    return QStringLiteral("PDF Files (*.pdf)|*.pdf|");
}

// The store is dereferenced here, before print's try block, so services.store must be set.
void printList(const core::Services& services, const workbook::Engine& engine,
               const phonelist::PhoneList& list) {
    print(services.dialogs, *services.store, listSheet(engine, *services.store, list));
}

void exportListPdf(const core::Services& services, const workbook::Engine& engine,
                   const phonelist::PhoneList& list) {
    exportPdf(services.dialogs, *services.store, listSheet(engine, *services.store, list));
}

void printWorkbook(const core::Services& services, const workbook::Engine& engine,
                   const QString& workbookFile, const core::Identity& written) {
    print(services.dialogs, *services.store, workbookSheet(engine, workbookFile, written));
}

void exportWorkbookPdf(const core::Services& services, const workbook::Engine& engine,
                       const QString& workbookFile, const core::Identity& written) {
    exportPdf(services.dialogs, *services.store, workbookSheet(engine, workbookFile, written));
}

// Shows no dialog and catches nothing: failures go to the caller, the target is not checked for an
// existing file, and the paper comes from the argument, not the store. The temporary sheet lives
// until the end of the full statement, so it outlasts the save.
void saveWorkbookPdf(const workbook::Engine& engine, const QString& workbookFile,
                     const core::Identity& written, const QString& target,
                     const report::PaperSettings& paper) {
    report::saveSheetPdf(workingSheet(engine, workbookFile, written).sheet(), target, paper);
}

void previewList(const core::Services& services, const workbook::Engine& engine,
                 const phonelist::PhoneList& list) {
    preview(services.dialogs, *services.store, listSheet(engine, *services.store, list));
}

void previewWorkbook(const core::Services& services, const workbook::Engine& engine,
                     const QString& workbookFile, const core::Identity& written) {
    preview(services.dialogs, *services.store, workbookSheet(engine, workbookFile, written));
}

void editPageSetup(const core::Services& services) {
    core::DialogSeam& seam = services.dialogs;
    const report::PaperSettings current = report::readPaperSettings(*services.store);
    // The settings travel as plain numbers in the order layout, columns, paper, orientation.
    const std::optional<core::PageSetupChoice> chosen = seam.pageSetup(
        {int(current.layout), int(current.columns), int(current.paper), int(current.orientation)});
    if (!chosen)
        return;
    // Clamping keeps each number within the range accepted here before it becomes an enumerator: a
    // layout of 5 becomes 2, one of -1 becomes 0.
    const report::PaperSettings paper{report::Layout(std::clamp(chosen->layout, 0, 2)),
                                      report::ColumnWidths(std::clamp(chosen->columns, 0, 1)),
                                      report::Paper(std::clamp(chosen->paper, 0, 1)),
                                      report::Orientation(std::clamp(chosen->orientation, 0, 1))};
    try {
        report::savePaperSettings(*services.store, paper);
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The page setup was not changed."), failure);
    }
}

void editSheetTitle(const core::Services& services) {
    core::DialogSeam& seam = services.dialogs;
    const std::optional<QString> title = seam.textInput(
        QStringLiteral("Sheet Title"), QStringLiteral("The title at the top of the sheet:"),
        phonelist::readSheetTitle(*services.store));
    // Only a cancelled dialog stops here; an emptied title is still passed on to be saved.
    if (!title)
        return;
    try {
        phonelist::saveSheetTitle(*services.store, *title);
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The title was not changed."), failure);
        return;
    }
    // Read back so that the width check measures the title as the store returns it, not as typed.
    // The room depends on the paper settings too, and editPageSetup doesn't repeat this check.
    const QString kept = phonelist::readSheetTitle(*services.store);
    if (!report::titleFits(kept, report::readPaperSettings(*services.store)))
        core::messageBox(seam,
                         QStringLiteral("The title is kept, but it is wider than the room left of "
                                        "the \"Last Updated\" stamp: on the sheet and on paper "
                                        "it is cut off there. A shorter title shows whole."),
                         core::Exclamation);
}

} // namespace ui
