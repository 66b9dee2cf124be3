#include "report/sheet/PhoneListReport.h"
#include "core/FileChecks.h"
#include "core/FileIdentity.h"

#include "core/ErrorReport.h"
#include "core/ProgramPaths.h"
#include "core/SafeFile.h"
#include "core/Services.h"
#include "report/sheet/SheetBuilder.h"
#include "report/sheet/SheetSnapshot.h"
#include "report/sheet/TemporaryFiles.h"
#include "report/sheet/WindowPorts.h"
#include "report/sheet/WorkbookNameDraw.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Workbook.h"
#include "workbook/render/SnapshotFile.h"

#include <QFileInfo>
#include <QIODevice>

#include <optional>
#include <stdexcept>

namespace report {
namespace {

template <typename T> T& require(const std::shared_ptr<T>& object) {
    if (!object)
        objectNotSet();
    return *object;
}

// Saves under a private, exclusively created name first and only then gives the file the
// drawn name, never replacing or following whatever may have taken that name meanwhile.
// Returns false when the name is taken; else `written` tells the file saved from any other that
// may take its name later.
bool publishWorkbook(workbook::Workbook& workbook, const QString& path, core::Identity& written) {
    const QString privatePath = core::createExclusive(
        QFileInfo(path).absolutePath(), kPrivateWorkbookPrefix, kPrivateWorkbookSuffix);
    try {
        workbook.SaveAs(privatePath);
        const core::Identity saved = core::holdOpen(privatePath);
        if (core::moveNoReplace(privatePath, path)) {
            workbook.setFullName(path);
            written = saved;
            return true;
        }
    } catch (...) {
        core::removeQuietly(privatePath);
        throw;
    }
    core::removeQuietly(privatePath);
    return false;
}

std::shared_ptr<const workbook::SheetSnapshot> loadPicture(const QString& path) {
    if (path.isEmpty())
        throw std::runtime_error("File not found");
    // Read as it is parsed: the largest picture is not held a second time as bytes.
    std::shared_ptr<const workbook::SheetSnapshot> picture;
    core::readFrom(path, [&](QIODevice& file) {
        if (file.size() == 0)
            throw std::runtime_error("Invalid picture");
        try {
            picture = std::make_shared<const workbook::SheetSnapshot>(workbook::readSnapshot(file));
        } catch (const std::runtime_error&) {
            throw std::runtime_error("Invalid picture");
        }
    });
    return picture;
}

} // namespace

namespace {

// Not a std::exception, so no guarded line reports it: it passes every step on its way
// out of the run.
struct RunCancelled {};

// What a run reports to its watcher, and where it may be stopped. Without a watcher the
// run goes on as it always did.
class Checkpoints {
public:
    explicit Checkpoints(RunProgress* progress) : m_progress(progress) {}

    // Reports the stage and stops the run when the watcher asks.
    void reach(int percent, const QString& stage) {
        if (!m_progress)
            return;
        m_progress->advance(percent, stage);
        if (m_progress->cancelRequested())
            throw RunCancelled{};
    }
    void finished() {
        if (m_progress)
            m_progress->finished();
    }

private:
    RunProgress* m_progress;
};

// The shares of the whole run: the layout of the rows is most of it.
constexpr int kLayoutStart = 5;
constexpr int kLayoutEnd = 70;

void runSteps(const workbook::Engine& engine, phonelist::PhoneList& list, report::Windows& windows,
              NameDraw& nameDraw, const core::Services& services, Checkpoints checkpoints,
              QString& writtenWorkbook, QString& writtenPicture) {
    static const QString kBuilding = QStringLiteral("Building the sheet");
    static const QString kSaving = QStringLiteral("Saving the workbook");
    static const QString kOpening = QStringLiteral("Opening the saved workbook");
    static const QString kPicture = QStringLiteral("Taking the sheet's picture");
    static const QString kHandingOver = QStringLiteral("Showing the preview");

    core::GuardedProcedure run(services, core::kGenerationRun);
    // The build application goes with the run, however it ends.
    SheetBuilder build;
    const auto xl = [&build]() -> workbook::Application& { return build.application(); };
    std::shared_ptr<workbook::Workbook> newWorkbook;

    checkpoints.reach(0, kBuilding);

    // Lines 100 and 114 hold nothing that can fail.
    run.line(102, [&] { build.start(engine); });
    run.line(104, [&] { build.stopScreenUpdating(); });
    run.line(106, [&] { build.stopAlerts(); });
    run.line(108, [&] { build.stopEvents(); });
    run.line(110, [&] { build.disableCancelKey(); });
    run.line(112, [&] { build.showWaitCursor(); });
    run.line(116, [&] { newWorkbook = build.addWorkbook(); });
    int extraSheets = 0;
    run.line(118, [&] { extraSheets = build.extraSheetCount(); });
    for (int n = 0; n < extraSheets; ++n)
        run.line(120, [&] { build.deleteExtraSheet(); });
    run.line(122, [&] { build.nameSheet(); });
    checkpoints.reach(kLayoutStart, kBuilding);
    run.line(124, [&] {
        build.layoutSheet(*services.store, list, [&](int row, int rows) {
            checkpoints.reach(kLayoutStart + (kLayoutEnd - kLayoutStart) * row / rows, kBuilding);
        });
    });
    run.line(126, [&] { build.selectFirstSheet(); });
    run.line(128, [&] { build.selectFirstListCell(); });
    run.line(130, [&] { build.hideApplication(); });
    run.line(132, [&] { build.showDefaultCursor(); });
    run.line(134, [&] { build.resumeScreenUpdating(); });
    run.line(136, [&] { build.resumeAlerts(); });
    run.line(138, [&] { build.resumeEvents(); });
    run.line(140, [&] { build.enableCancelKey(); });

    checkpoints.reach(kLayoutEnd, kSaving);
    // A name already taken, or taken while the workbook is being written, draws a new one.
    QString path;
    core::Identity written;
    for (bool drawing = true; drawing;) {
        QString name;
        run.line(142, [&] { name = kWorkbookPrefix; });
        for (int i = 1; run.loopTest(144, [&] { return i <= 8; }); run.line(152, [&] { ++i; })) {
            run.line(146, [&] { nameDraw.reseed(); });
            int digit = 0;
            run.line(148, [&] { digit = NameDraw::digitFrom(nameDraw.next()); });
            run.line(150, [&] { name += QString::number(digit); });
        }
        run.line(154, [&] { path = core::temporaryFolder() + '/' + name + kWorkbookSuffix; });
        if (run.test(156, [&] { return core::exists(path); }))
            continue;
        bool taken = false;
        run.line(158, [&] {
            taken = !publishWorkbook(require(newWorkbook), path, written);
            if (!taken)
                writtenWorkbook = path;
        });
        drawing = taken;
    }

    run.line(160, [&] { xl().SetDisplayAlerts(false); });
    run.line(162, [&] { require(newWorkbook).Close(); });
    run.line(164, [&] { xl().Quit(); });
    run.line(166, [&] { build.release(); });
    // The built sheet is in the file now; a large one should not stay in memory beside the
    // copy the capture opens.
    newWorkbook.reset();

    std::shared_ptr<workbook::Application> capture;
    std::shared_ptr<workbook::Workbook> captureWorkbook;
    QString picturePath;
    checkpoints.reach(80, kOpening);
    run.line(168, [&] { capture = report::openInNewInstance(engine, path); });
    run.line(170, [&] { windows.mainWindow().setMousePointer(report::MousePointer::Hourglass); });
    run.line(172, [&] {
        captureWorkbook = require(capture).Workbooks().Item(capture->Workbooks().Count());
    });
    checkpoints.reach(88, kPicture);
    run.line(174, [&] {
        picturePath =
            core::createExclusive(core::temporaryFolder(), kPicturePrefix, kPictureSuffix);
        writtenPicture = picturePath;
        report::savePicture(require(captureWorkbook), picturePath);
    });
    run.line(176, [&] { require(capture).SetDisplayAlerts(false); });
    run.line(178, [&] { require(captureWorkbook).Close(); });
    run.line(180, [&] { require(capture).Quit(); });
    captureWorkbook.reset();
    capture.reset();
    checkpoints.reach(98, kHandingOver);
    checkpoints.finished();
    run.line(182, [&] { windows.mainWindow().setMousePointer(report::MousePointer::Default); });
    run.line(184, [&] {
        // A picture that cannot be loaded leaves the preview empty, not showing an older one.
        std::shared_ptr<const workbook::SheetSnapshot> picture;
        try {
            picture = loadPicture(picturePath);
        } catch (...) {
            windows.previewWindow().setPreviewSnapshot(
                std::make_shared<const workbook::SheetSnapshot>());
            throw;
        }
        windows.previewWindow().setPreviewSnapshot(std::move(picture));
    });
    run.line(186, [&] { windows.previewWindow().setExcelFile(path, written); });
    run.line(188, [&] { windows.previewWindow().showWindow(); });
    run.line(190, [&] { windows.mainWindow().hideWindow(); });
    run.line(192, [&] { core::removeQuietly(picturePath); });
}

} // namespace

void generate(const workbook::Engine& engine, phonelist::PhoneList& list, report::Windows& windows,
              NameDraw& nameDraw, const core::Services& services) {
    generate(engine, list, windows, nameDraw, services, nullptr);
}

RunOutcome generate(const workbook::Engine& engine, phonelist::PhoneList& list,
                    report::Windows& windows, NameDraw& nameDraw, const core::Services& services,
                    RunProgress* progress) {
    // What this run has written, for a cancelled run to take away again.
    QString writtenWorkbook;
    QString writtenPicture;
    std::optional<report::MousePointer> pointerBefore;
    if (progress) {
        try {
            pointerBefore = windows.mainWindow().mousePointer();
        } catch (const std::exception&) {
        }
    }
    try {
        runSteps(engine, list, windows, nameDraw, services, Checkpoints(progress), writtenWorkbook,
                 writtenPicture);
        return RunOutcome::Finished;
    } catch (const RunCancelled&) {
        core::removeQuietly(writtenWorkbook);
        core::removeQuietly(writtenPicture);
        if (pointerBefore)
            windows.mainWindow().setMousePointer(*pointerBefore);
        return RunOutcome::Cancelled;
    }
}

} // namespace report
