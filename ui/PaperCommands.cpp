/*
 * Prints, previews and saves as PDF either the phone list or the working workbook, and edits the
 * stored paper settings and sheet title. The sheet commands with dialogs wrap their input in a
 * SheetSource, a function that builds or opens the sheet when called, so print, preview and
 * exportPdf serve both origins. Those three get their job from readableJob, which may store
 * another layout and call the source a second time. Exceptions caught on the way end in a box
 * through tell, while saveWorkbookPdf leaves them to its caller.
 */
#include "ui/PaperCommands.h"

#include "core/Dialogs.h"
#include "core/ErrorReport.h"
#include "core/FileChecks.h"
#include "core/Services.h"
#include "phonelist/PhoneList.h"
#include "phonelist/SheetTitle.h"
#include "report/ColumnFitting.h"
#include "report/PagePainter.h"
#include "report/PaperSettings.h"
#include "report/SheetExport.h"
#include "report/SheetPrinting.h"
#include "report/WorkbookSheet.h"

#include <QPrinter>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

namespace paper {
namespace {

using SheetSource = std::function<sheetexport::BuiltSheet()>;

// The list's table is read when the sheet is built, so a missing one is told as a failure.
SheetSource listSheet(const sheet::Engine& engine, settings::Store& store,
                      const phonelist::PhoneList& list) {
    // Captures references, so the engine, store and list must outlive the returned function.
    // Settings and content are read anew on each call, which lets a second call pick up a layout
    // stored in between.
    return [&engine, &store, &list] {
        return sheetexport::buildSheet(engine, sheetexport::storedContent(store, list),
                                       paperlayout::readPaperSettings(store));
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

SheetSource workbookSheet(const sheet::Engine& engine, const QString& workbookFile,
                          const files::Identity& written) {
    // The path and identity are copied into the function, but the engine is held by reference and
    // must outlive it.
    return [&engine, workbookFile, written] {
        return workingSheet(engine, workbookFile, written);
    };
}

void tell(dialogs::DialogSeam& seam, const QString& what, const std::exception& failure) {
    dialogs::messageBox(seam, what + QStringLiteral("\r\n") + errors::describe(failure),
                        dialogs::Exclamation);
}

// A built sheet and the paper it goes on.
struct PaperJob {
    // Print's painter and the output callbacks work from this sheet, so the job has to stay alive
    // until the output is done.
    sheetexport::BuiltSheet built;
    paperlayout::PaperSettings paper;
};

// The sheet on the stored paper choice. When "One page" would print the list too small to
// read, the user is told the size once and may take "Pages" or "Directory" instead, which is
// then kept as the choice. Nothing when the user closes the question.
std::optional<PaperJob> readableJob(dialogs::DialogSeam& seam, settings::Store& store,
                                    const SheetSource& source) {
    PaperJob job{source(), paperlayout::readPaperSettings(store)};
    // An empty result means the text is readable on this paper, and the job goes ahead without a
    // question.
    const std::optional<double> points =
        paperlayout::unreadableTextPoints(job.built.sheet(), job.paper);
    if (!points)
        return job;
    const int answer =
        seam.choice(paperlayout::unreadableTextWarning(*points) +
                        QStringLiteral("\r\n\r\nThe choice is kept for the next time, and \"Page "
                                       "Setup...\" changes it again."),
                    dialogs::applicationTitle(),
                    {QStringLiteral("Use Pages"), QStringLiteral("Use Directory"),
                     QStringLiteral("Keep One Page")});
    // Answers are positions in the button list: 0 for Pages, 1 for Directory, 2 for One Page. A
    // negative one means the question was closed, and the callers then stop without a message.
    if (answer < 0)
        return std::nullopt;
    // Nothing is stored here, so the same question comes up at the next command if the text is
    // still too small.
    if (answer == 2)
        return job;
    job.paper.layout = answer == 0 ? paperlayout::Layout::Pages : paperlayout::Layout::Directory;
    try {
        // Stored before the source is called again, because the list's source takes its settings
        // from the store and not from this job. The inner catch keeps a failed save from ending
        // the whole command.
        paperlayout::savePaperSettings(store, job.paper);
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The layout is used this time but could not be kept."), failure);
    }
    // Widths and page setup follow the layout; a sheet read from a workbook stays as it is.
    job.built = source();
    return job;
}

void print(dialogs::DialogSeam& seam, settings::Store& store, const SheetSource& source) {
    try {
        const std::optional<PaperJob> job = readableJob(seam, store, source);
        if (!job)
            return;
        // The sheet is built before the dialog opens, so that the dialog shows its page.
        const paperlayout::PagePainter pages(job->built.sheet(), job->paper);
        // The callback refers to the local job, so the seam must have finished with it by the time
        // this call returns.
        seam.print(QStringLiteral("Print"), pages.pageLayout(), pages.pageCount(),
                   [&](QPrinter& printer) {
            sheetprinting::printSheet(printer, job->built.sheet(), job->paper);
            // Qt records a printing failure in the printer's state instead of throwing, so it is
            // turned into an exception to be told like other failures.
            if (printer.printerState() == QPrinter::Error)
                throw std::runtime_error("The printer reported an error.");
        });
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The sheet could not be printed."), failure);
    }
}

void preview(dialogs::DialogSeam& seam, settings::Store& store, const SheetSource& source) {
    try {
        const std::optional<PaperJob> job = readableJob(seam, store, source);
        if (!job)
            return;
        // The preview may ask for its pages more than once, for instance after a change of page
        // settings; each request paints the same built sheet, without calling the source again.
        seam.printPreview(QStringLiteral("Print Preview"), [&](QPrinter& printer) {
            sheetprinting::printSheet(printer, job->built.sheet(), job->paper);
        });
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The pages could not be shown."), failure);
    }
}

// The same question as the workbook's save asks before replacing a file.
bool mayWrite(dialogs::DialogSeam& seam, const QString& path) {
    if (!files::exists(path))
        return true;
    // Any answer other than Yes, a closed box included, counts as a refusal.
    return dialogs::messageBox(seam,
                               QStringLiteral("Are you sure you wish to overwrite ") + path +
                                   QStringLiteral(" ?"),
                               dialogs::YesNo) == dialogs::Yes;
}

void exportPdf(dialogs::DialogSeam& seam, settings::Store& store, const SheetSource& source) {
    // The target is settled before the sheet is built, so cancelling here costs no engine work. An
    // empty path means the dialog was cancelled.
    const QString path = seam.saveFileName(QStringLiteral("Export PDF"), pdfFilter(),
                                           QStringLiteral("Phone List.pdf"));
    if (path.isEmpty() || !mayWrite(seam, path))
        return;
    try {
        const std::optional<PaperJob> job = readableJob(seam, store, source);
        if (!job)
            return;
        sheetprinting::saveSheetPdf(job->built.sheet(), path, job->paper);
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
    print(services.dialogs, *services.store, listSheet(engine, *services.store, list));
}

void exportListPdf(const Services& services, const sheet::Engine& engine,
                   const phonelist::PhoneList& list) {
    exportPdf(services.dialogs, *services.store, listSheet(engine, *services.store, list));
}

void printWorkbook(const Services& services, const sheet::Engine& engine,
                   const QString& workbookFile, const files::Identity& written) {
    print(services.dialogs, *services.store, workbookSheet(engine, workbookFile, written));
}

void exportWorkbookPdf(const Services& services, const sheet::Engine& engine,
                       const QString& workbookFile, const files::Identity& written) {
    exportPdf(services.dialogs, *services.store, workbookSheet(engine, workbookFile, written));
}

void saveWorkbookPdf(const sheet::Engine& engine, const QString& workbookFile,
                     const files::Identity& written, const QString& target,
                     const paperlayout::PaperSettings& paper) {
    // Asks nothing and uses the paper settings as passed, without the readability check of the
    // other commands. The temporary sheet lives until the end of this statement, so it is still
    // there while the PDF is written.
    sheetprinting::saveSheetPdf(workingSheet(engine, workbookFile, written).sheet(), target,
                                paper);
}

void previewList(const Services& services, const sheet::Engine& engine,
                 const phonelist::PhoneList& list) {
    preview(services.dialogs, *services.store, listSheet(engine, *services.store, list));
}

void previewWorkbook(const Services& services, const sheet::Engine& engine,
                     const QString& workbookFile, const files::Identity& written) {
    preview(services.dialogs, *services.store, workbookSheet(engine, workbookFile, written));
}

void editPageSetup(const Services& services) {
    dialogs::DialogSeam& seam = services.dialogs;
    const paperlayout::PaperSettings current = paperlayout::readPaperSettings(*services.store);
    // The dialog deals in plain numbers, passed as layout, columns, paper and orientation; the
    // choice is read back by the same four fields.
    const std::optional<dialogs::PageSetupChoice> chosen = seam.pageSetup(
        {int(current.layout), int(current.columns), int(current.paper), int(current.orientation)});
    if (!chosen)
        return;
    // Numbers are clamped before they become enum values: a layout of 3 turns into 2, and -1 into
    // 0. An enum that gains a value needs its upper limit raised here, or the new choice is folded
    // into the last old one.
    const paperlayout::PaperSettings paper{
        paperlayout::Layout(std::clamp(chosen->layout, 0, 2)),
        paperlayout::ColumnWidths(std::clamp(chosen->columns, 0, 1)),
        paperlayout::Paper(std::clamp(chosen->paper, 0, 1)),
        paperlayout::Orientation(std::clamp(chosen->orientation, 0, 1))};
    try {
        paperlayout::savePaperSettings(*services.store, paper);
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The page setup was not changed."), failure);
    }
}

void editSheetTitle(const Services& services) {
    dialogs::DialogSeam& seam = services.dialogs;
    // The dialog starts with the stored title. Only a missing result means cancelled; a title
    // emptied by the user is still handed to the save.
    const std::optional<QString> title = seam.textInput(
        QStringLiteral("Sheet Title"), QStringLiteral("The title at the top of the sheet:"),
        phonelist::readSheetTitle(*services.store));
    if (!title)
        return;
    try {
        phonelist::saveSheetTitle(*services.store, *title);
    } catch (const std::exception& failure) {
        tell(seam, QStringLiteral("The title was not changed."), failure);
        // Without a saved title there is nothing new to measure, so the width check is skipped.
        return;
    }
    // The width is checked on the title as the store gives it back, not on the typed text. The
    // check depends on the paper settings too, and it only warns: the title is already stored and
    // stays so.
    const QString kept = phonelist::readSheetTitle(*services.store);
    if (!paperlayout::titleFits(kept, paperlayout::readPaperSettings(*services.store)))
        dialogs::messageBox(
            seam,
            QStringLiteral("The title is kept, but it is wider than the room left of "
                           "the \"Last Updated\" stamp: on the sheet and on paper "
                           "it is cut off there. A shorter title shows whole."),
            dialogs::Exclamation);
}

} // namespace paper
