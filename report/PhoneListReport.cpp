#include "report/PhoneListReport.h"
#include "core/FileChecks.h"
#include "core/FileIdentity.h"

#include "core/ErrorReport.h"
#include "core/ProgramPaths.h"
#include "core/SafeFile.h"
#include "core/Services.h"
#include "core/SettingsStore.h"
#include "phonelist/PhoneList.h"
#include "phonelist/PhoneListStore.h"
#include "phonelist/PhoneListTable.h"
#include "phonelist/SheetTitle.h"
#include "report/ColumnFitting.h"
#include "report/PaperSettings.h"
#include "report/SheetSnapshot.h"
#include "report/TemporaryFiles.h"
#include "report/WindowPorts.h"
#include "report/WorkbookNameDraw.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Border.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Font.h"
#include "workbook/automation/Interior.h"
#include "workbook/automation/PageSetup.h"
#include "workbook/automation/Workbook.h"
#include "workbook/render/SnapshotFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QIODevice>

#include <functional>
#include <optional>
#include <stdexcept>

namespace phonelistreport {
namespace {

const char* const kObjectNotSet = "Object variable or With block variable not set";

constexpr int kWhite = 2;
constexpr int kGrey = 15;
constexpr int kLightYellow = 19;
constexpr int kBlueGreen = 49;

template <typename T> T& require(const std::shared_ptr<T>& object) {
    if (!object)
        throw std::runtime_error(kObjectNotSet);
    return *object;
}

QString columnLetter(int field) {
    return QString(QChar('B' + field));
}

// Saves under a private, exclusively created name first and only then gives the file the
// drawn name, never replacing or following whatever may have taken that name meanwhile.
// Returns false when the name is taken; else `written` tells the file saved from any other that
// may take its name later.
bool publishWorkbook(sheet::Workbook& workbook, const QString& path, files::Identity& written) {
    const QString privatePath = safefile::createExclusive(
        QFileInfo(path).absolutePath(), kPrivateWorkbookPrefix, kPrivateWorkbookSuffix);
    try {
        workbook.SaveAs(privatePath);
        const files::Identity saved = files::holdOpen(privatePath);
        if (safefile::moveNoReplace(privatePath, path)) {
            workbook.setFullName(path);
            written = saved;
            return true;
        }
    } catch (...) {
        files::removeQuietly(privatePath);
        throw;
    }
    files::removeQuietly(privatePath);
    return false;
}

std::shared_ptr<const sheet::SheetSnapshot> loadPicture(const QString& path) {
    if (path.isEmpty())
        throw std::runtime_error("File not found");
    // Read as it is parsed: the largest picture is not held a second time as bytes.
    std::shared_ptr<const sheet::SheetSnapshot> picture;
    safefile::readFrom(path, [&](QIODevice& file) {
        if (file.size() == 0)
            throw std::runtime_error("Invalid picture");
        try {
            picture = std::make_shared<const sheet::SheetSnapshot>(sheet::readSnapshot(file));
        } catch (const std::runtime_error&) {
            throw std::runtime_error("Invalid picture");
        }
    });
    return picture;
}

} // namespace

void SheetBuild::setColumnWidth(const QString& columns, double width) {
    application().Columns(columns).Select();
    application().Selection().SetColumnWidth(width);
}

void SheetBuild::setRowHeight(const QString& rows, double height) {
    application().Rows(rows).Select();
    application().Selection().SetRowHeight(height);
}

void SheetBuild::setCellText(const QString& address, const QString& text) {
    application().Range(address).Select();
    application().ActiveCell().SetFormulaR1C1(text);
}

void SheetBuild::setFontStyle(const QString& style, double size, int colorIndex) {
    const sheet::Font font = application().Selection().Font();
    font.SetFontStyle(style);
    font.SetSize(size);
    font.SetColorIndex(colorIndex);
}

void SheetBuild::setInteriorColor(const QString& range, int colorIndex) {
    if (!range.isEmpty())
        application().Range(range).Select();
    application().Selection().Interior().SetColorIndex(colorIndex);
}

void SheetBuild::setBorders(const QString& range, bool insideHorizontal, bool left, bool right,
                            bool top, bool bottom, bool insideVertical, int colorIndex) {
    if (!range.isEmpty())
        application().Range(range).Select();
    const std::pair<bool, int> edges[] = {{left, sheet::kEdgeLeft},
                                          {top, sheet::kEdgeTop},
                                          {bottom, sheet::kEdgeBottom},
                                          {right, sheet::kEdgeRight},
                                          {insideHorizontal, sheet::kInsideHorizontal},
                                          {insideVertical, sheet::kInsideVertical}};
    for (const auto& [wanted, edge] : edges) {
        if (wanted)
            setBorderEdge(edge, colorIndex);
    }
}

void SheetBuild::setBorderEdge(int edge, int colorIndex) {
    const sheet::Border border = application().Selection().Borders(edge);
    border.SetLineStyle(sheet::kLineStyleContinuous);
    border.SetColorIndex(colorIndex);
}

void SheetBuild::setUpPage(const paperlayout::PaperSettings& paper) {
    const sheet::PageSetup page = application().ActiveSheet().PageSetup();
    page.SetPrintArea(QString());
    page.SetLeftMargin(application().InchesToPoints(0.7));
    page.SetRightMargin(application().InchesToPoints(0.7));
    page.SetTopMargin(application().InchesToPoints(0.5));
    page.SetBottomMargin(application().InchesToPoints(0.5));
    page.SetHeaderMargin(application().InchesToPoints(0));
    page.SetFooterMargin(application().InchesToPoints(0));
    page.SetPrintComments(sheet::kPrintNoComments);
    page.SetOrientation(paperlayout::orientationNumber(paper.orientation));
    page.SetPaperSize(paperlayout::paperSizeNumber(paper.paper));
    page.SetZoom(QVariant(false));
    page.SetFitToPagesWide(1);
    if (paper.layout == paperlayout::Layout::OnePage) {
        page.SetFitToPagesTall(1);
        return;
    }
    // As many pages tall as the list needs, the header row on each and the page number at
    // the foot, clear of the paper's edge.
    page.SetFitToPagesTall(0);
    page.SetPrintTitleRows(QStringLiteral("$4:$4"));
    page.SetCenterFooter(QStringLiteral("Page &P of &N"));
    page.SetFooterMargin(application().InchesToPoints(0.2));
}

namespace {

// The sources are read where the layout first needs them, so a missing table fails at the
// step that reads it, with the title block already laid out.
// afterRow, when given, hears of each laid-out row with the number of rows; whatever it
// throws ends the layout with the table's current row as it was.
using RowWatcher = std::function<void(int row, int rows)>;

void layOut(SheetBuild& build, const std::function<RecordSet&()>& listRows,
            const std::function<QString()>& title, const std::function<QString()>& lastUpdated,
            const paperlayout::PaperSettings& paper, const RowWatcher& afterRow = {}) {
    const auto xl = [&build]() -> sheet::Application& { return build.application(); };
    xl().Cells().Select();
    xl().Cells().Clear();
    const sheet::Font sheetFont = xl().Selection().Font();
    sheetFont.SetName(QStringLiteral("Century Gothic"));
    sheetFont.SetSize(10);
    build.setInteriorColor(QString(), kWhite);

    // Widths fitted to the list need its rows before anything else does.
    const bool laidOut = paper.columns == paperlayout::ColumnWidths::AsLaidOut &&
                         paper.layout == paperlayout::Layout::OnePage;
    const paperlayout::ColumnWidthSet widths =
        laidOut ? paperlayout::laidOutWidths() : paperlayout::columnWidthsFor(listRows(), paper);
    for (int column = 0; column < paperlayout::kSheetColumns; ++column) {
        const QString letter(QChar('A' + column));
        build.setColumnWidth(letter + ':' + letter, widths[size_t(column)]);
    }
    const std::pair<const char*, double> heights[] = {
        {"1:1", 11.25}, {"2:2", 34.5}, {"3:3", 5.25}, {"4:4", 13.5}, {"5:5", 14}};
    for (const auto& [rows, height] : heights)
        build.setRowHeight(QLatin1String(rows), height);

    build.setCellText(QStringLiteral("B2:B2"), title());
    build.setFontStyle(QStringLiteral("General"), 20, kBlueGreen);
    build.setCellText(QStringLiteral("H2:H2"), QStringLiteral("Last Updated"));
    build.setFontStyle(QStringLiteral("General"), 10, kBlueGreen);
    build.setBorders(QStringLiteral("I2:I2"), false, false, false, false, true, false,
                     sheet::kColorIndexAutomatic);
    build.setCellText(QStringLiteral("I2:I2"), lastUpdated());

    const QStringList& captions = phonelist::columnNames();
    for (int field = 0; field < phonelist::kColumnCount; ++field)
        build.setCellText(columnLetter(field) + QStringLiteral("4"), captions.at(field));
    build.setInteriorColor(QStringLiteral("B4:I4"), kBlueGreen);
    build.setBorders(QStringLiteral("B4:I4"), false, true, true, true, true, true, kWhite);
    build.setFontStyle(QStringLiteral("bold"), 8, kWhite);

    // A table without a current row (empty, or past its end) has no bookmark to come back
    // to; its rows, if any, are still laid out and it is left past its end.
    RecordSet& table = listRows();
    const bool hadCurrentRow = table.CurrentPosition() >= 0;
    const RecordSet::Bookmark bookmark = hadCurrentRow ? table.GetBookmark() : 0;
    if (table.RecordCount() > 0)
        table.MoveFirst();

    xl().Cells().Select();
    xl().Selection().SetFormulaHidden(false);
    xl().Selection().SetLocked(false);

    const int rows = table.RecordCount();
    int i = 0;
    while (!table.Eof()) {
        ++i;
        const QString row = QString::number(i + 4);
        for (int field = 0; field < phonelist::kColumnCount; ++field) {
            // A null is laid out as an empty cell rather than ending the layout.
            build.setCellText(columnLetter(field) + row,
                              table.Fields(field).Value().value_or(QString()));
            xl().ActiveCell().SetWrapText(true);
        }
        const QString rowRange = QStringLiteral("B%1:I%1").arg(row);
        build.setBorders(rowRange, false, false, false, true, true, true, kGrey);
        build.setInteriorColor(rowRange, i % 2 == 0 ? kLightYellow : kWhite);
        xl().Rows(row + ':' + row).EntireRow().AutoFit();
        table.MoveNext();
        if (afterRow) {
            try {
                afterRow(i, rows);
            } catch (...) {
                if (hadCurrentRow)
                    table.SetBookmark(bookmark);
                throw;
            }
        }
    }
    if (hadCurrentRow)
        table.SetBookmark(bookmark);

    build.setBorders(QStringLiteral("B4:I%1").arg(i + 4), false, true, true, true, true, false,
                     sheet::kColorIndexAutomatic);
    build.setUpPage(paper);
}

} // namespace

namespace {

void layOutStoredList(SheetBuild& build, settings::Store& store, phonelist::PhoneList& list,
                      const RowWatcher& afterRow) {
    const paperlayout::PaperSettings paper = paperlayout::readPaperSettings(store);
    layOut(
        build, [&list]() -> RecordSet& { return list.table(); },
        [&store] { return phonelist::readSheetTitle(store); },
        [&store, &list] {
            return phonelist::lastUpdated(store, list,
                                          phonelist::lastUpdatedText(QDateTime::currentDateTime()));
        },
        paper, afterRow);
}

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

} // namespace

void SheetBuild::start(const sheet::Engine& engine) {
    m_application = engine.start();
}

void SheetBuild::release() {
    m_application.reset();
}

sheet::Application& SheetBuild::application() const {
    return require(m_application);
}

void SheetBuild::layoutSheet(settings::Store& store, phonelist::PhoneList& list) {
    layOutStoredList(*this, store, list, {});
}

void SheetBuild::layoutSheet(RecordSet& rows, const QString& title, const QString& lastUpdated,
                             const paperlayout::PaperSettings& paper) {
    layOut(
        *this, [&]() -> RecordSet& { return rows; }, [&] { return title; },
        [&] { return lastUpdated; }, paper);
}

namespace {

void runSteps(const sheet::Engine& engine, phonelist::PhoneList& list, appwindows::Windows& windows,
              NameDraw& nameDraw, const Services& services, Checkpoints checkpoints,
              QString& writtenWorkbook, QString& writtenPicture) {
    static const QString kBuilding = QStringLiteral("Building the sheet");
    static const QString kSaving = QStringLiteral("Saving the workbook");
    static const QString kOpening = QStringLiteral("Opening the saved workbook");
    static const QString kPicture = QStringLiteral("Taking the sheet's picture");
    static const QString kHandingOver = QStringLiteral("Showing the preview");

    errors::GuardedProcedure run(services, errors::kGenerationRun);
    // The build application goes with the run, however it ends.
    SheetBuild build;
    const auto xl = [&build]() -> sheet::Application& { return build.application(); };
    std::shared_ptr<sheet::Workbook> newWorkbook;

    checkpoints.reach(0, kBuilding);

    // Lines 100 and 114 hold nothing that can fail.
    run.line(102, [&] { build.start(engine); });
    run.line(104, [&] { xl().SetScreenUpdating(false); });
    run.line(106, [&] { xl().SetDisplayAlerts(false); });
    run.line(108, [&] { xl().SetEnableEvents(false); });
    run.line(110, [&] { xl().SetEnableCancelKey(sheet::kCancelKeyDisabled); });
    run.line(112, [&] { xl().SetCursor(sheet::kCursorWait); });
    run.line(116, [&] { newWorkbook = xl().Workbooks().Add(); });
    int extraSheets = 0;
    run.line(118, [&] { extraSheets = xl().Sheets().Count() - 1; });
    for (int n = 0; n < extraSheets; ++n)
        run.line(120, [&] { xl().Sheets().Item(2).Delete(); });
    run.line(122, [&] {
        xl().Sheets().Item(xl().Sheets().Count()).SetName(QStringLiteral("Phone List"));
    });
    checkpoints.reach(kLayoutStart, kBuilding);
    run.line(124, [&] {
        layOutStoredList(build, *services.store, list, [&](int row, int rows) {
            checkpoints.reach(kLayoutStart + (kLayoutEnd - kLayoutStart) * row / rows, kBuilding);
        });
    });
    run.line(126, [&] { xl().Sheets().Item(1).Select(); });
    run.line(128, [&] { xl().Range(QStringLiteral("B6")).Select(); });
    run.line(130, [&] { xl().SetVisible(false); });
    run.line(132, [&] { xl().SetCursor(sheet::kCursorDefault); });
    run.line(134, [&] { xl().SetScreenUpdating(true); });
    run.line(136, [&] { xl().SetDisplayAlerts(true); });
    run.line(138, [&] { xl().SetEnableEvents(true); });
    run.line(140, [&] { xl().SetEnableCancelKey(sheet::kCancelKeyInterrupt); });

    checkpoints.reach(kLayoutEnd, kSaving);
    // A name already taken, or taken while the workbook is being written, draws a new one.
    QString path;
    files::Identity written;
    for (bool drawing = true; drawing;) {
        QString name;
        run.line(142, [&] { name = kWorkbookPrefix; });
        for (int i = 1; run.loopTest(144, [&] { return i <= 8; }); run.line(152, [&] { ++i; })) {
            run.line(146, [&] { nameDraw.reseed(); });
            int digit = 0;
            run.line(148, [&] { digit = NameDraw::digitFrom(nameDraw.next()); });
            run.line(150, [&] { name += QString::number(digit); });
        }
        run.line(154, [&] { path = paths::temporaryFolder() + '/' + name + kWorkbookSuffix; });
        if (run.test(156, [&] { return files::exists(path); }))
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

    std::shared_ptr<sheet::Application> capture;
    std::shared_ptr<sheet::Workbook> captureWorkbook;
    QString picturePath;
    checkpoints.reach(80, kOpening);
    run.line(168, [&] { capture = snapshot::openInNewInstance(engine, path); });
    run.line(170,
             [&] { windows.mainWindow().setMousePointer(appwindows::MousePointer::Hourglass); });
    run.line(172, [&] {
        captureWorkbook = require(capture).Workbooks().Item(capture->Workbooks().Count());
    });
    checkpoints.reach(88, kPicture);
    run.line(174, [&] {
        picturePath =
            safefile::createExclusive(paths::temporaryFolder(), kPicturePrefix, kPictureSuffix);
        writtenPicture = picturePath;
        snapshot::savePicture(require(captureWorkbook), picturePath);
    });
    run.line(176, [&] { require(capture).SetDisplayAlerts(false); });
    run.line(178, [&] { require(captureWorkbook).Close(); });
    run.line(180, [&] { require(capture).Quit(); });
    captureWorkbook.reset();
    capture.reset();
    checkpoints.reach(98, kHandingOver);
    checkpoints.finished();
    run.line(182, [&] { windows.mainWindow().setMousePointer(appwindows::MousePointer::Default); });
    run.line(184, [&] {
        // A picture that cannot be loaded leaves the preview empty, not showing an older one.
        std::shared_ptr<const sheet::SheetSnapshot> picture;
        try {
            picture = loadPicture(picturePath);
        } catch (...) {
            windows.previewWindow().setPreviewSnapshot(
                std::make_shared<const sheet::SheetSnapshot>());
            throw;
        }
        windows.previewWindow().setPreviewSnapshot(std::move(picture));
    });
    run.line(186, [&] { windows.previewWindow().setExcelFile(path, written); });
    run.line(188, [&] { windows.previewWindow().showWindow(); });
    run.line(190, [&] { windows.mainWindow().hideWindow(); });
    run.line(192, [&] { files::removeQuietly(picturePath); });
}

} // namespace

void generate(const sheet::Engine& engine, phonelist::PhoneList& list, appwindows::Windows& windows,
              NameDraw& nameDraw, const Services& services) {
    generate(engine, list, windows, nameDraw, services, nullptr);
}

RunOutcome generate(const sheet::Engine& engine, phonelist::PhoneList& list,
                    appwindows::Windows& windows, NameDraw& nameDraw, const Services& services,
                    RunProgress* progress) {
    // What this run has written, for a cancelled run to take away again.
    QString writtenWorkbook;
    QString writtenPicture;
    std::optional<appwindows::MousePointer> pointerBefore;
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
        files::removeQuietly(writtenWorkbook);
        files::removeQuietly(writtenPicture);
        if (pointerBefore)
            windows.mainWindow().setMousePointer(*pointerBefore);
        return RunOutcome::Cancelled;
    }
}

} // namespace phonelistreport
