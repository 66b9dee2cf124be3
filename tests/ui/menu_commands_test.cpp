/*
 * Runs the menu commands of the main window and of the preview window through their real actions
 * and shortcuts, while scripted dialogs stand in for the user. Main window tests store rows and
 * start the form; preview tests build a workbook file of their own and show it. An answer for a
 * dialog is queued before the command is triggered, and the dialogs object keeps what was shown,
 * adding up over the whole test. Results are judged by those records, by the stored settings, and
 * by the PDF files, which poppler's tools read back.
 */
#include "ui/main/MainWindow.h"
#include "ui/preview/PreviewWindow.h"

#include "brindlemark/Version.h"
#include "core/AppConfig.h"
#include "core/FileIdentity.h"
#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "phonelist/store/SheetTitle.h"
#include "report/files/SheetExport.h"
#include "report/files/WorkbookSheet.h"
#include "tests/support/FileContents.h"
#include "tests/support/RequiredChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/MainWindowUnderTest.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"
#include "workbook/xls/XlsWriter.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

// The menu items beyond the laid-out windows: print, PDF, the title, import, export, About.
namespace {

// The fixture's clock returns this moment, so nothing that asks the clock depends on the day the
// tests run.
const QDateTime kEditMoment(QDate(2026, 5, 4), QTime(10, 11, 12));

// Takes its own copy because QString::remove edits in place. Each ampersand goes, so "&File"
// compares as "File"; a literal "&&" would disappear as well.
QString plain(QString text) {
    return text.remove('&');
}

// A separator becomes "-", so one list comparison checks the wording, the order and the grouping
// together.
QStringList itemTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : plain(action->text()));
    return texts;
}

// What a PDF file says of itself, read by poppler's tools.
struct PdfFacts {
    // Stays 0 when pdfinfo reports no page count, so a PDF that was never written fails a check on
    // the number of pages.
    int pages = 0;
    bool landscapeA4 = false;
    QString text;
};

// Runs pdfinfo for the page facts and pdftotext for the words. The checks are EXPECTs because an
// ASSERT needs a function returning void. They cover only that each tool ended, not its exit code:
// a tool that fails on the file leaves its output without the facts, and the caller's checks fail
// on those.
PdfFacts pdfFacts(const QString& path) {
    PdfFacts facts;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    EXPECT_TRUE(info.waitForFinished(60000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // Without a match the capture is empty, and toInt turns that into 0.
    facts.pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out).captured(1).toInt();
    const auto size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(out);
    // A4 is 297 by 210 mm; at 72 points to the inch, 297 / 25.4 * 72 = 841.89 and 210 / 25.4 * 72
    // = 595.28. The longer side must come first, so portrait A4 gives false, as does a missing
    // size, which reads as 0 by 0.
    facts.landscapeA4 = qAbs(size.captured(1).toDouble() - 841.89) < 1.0 &&
                        qAbs(size.captured(2).toDouble() - 595.28) < 1.0;
    QProcess text;
    // The "-" sends the text to standard output; otherwise pdftotext would write a file beside the
    // PDF and upset the checks on folder contents.
    text.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(60000));
    facts.text = QString::fromUtf8(text.readAllStandardOutput());
    return facts;
}

// Takes the main window's place for a preview opened on its own by openPreview. Requests to show,
// hide or change the pointer have no effect, and the pointer always reads as Default.
class NoMainWindow : public report::MainWindowPort {
public:
    void setMousePointer(report::MousePointer) override {}
    report::MousePointer mousePointer() const override { return report::MousePointer::Default; }
    void showWindow() override {}
    void hideWindow() override {}
};

class MenuCommandsTest : public ::testing::Test, public tests::MainWindowUnderTest {
protected:
    // The temporary folder during a test. It is kept apart from the folder for output, so that
    // tempFiles sees leftovers without the files a test asked for.
    QTemporaryDir temp;
    QTemporaryDir out;
    QByteArray savedTemp;
    // Owned here whether makePreview or openPreview created it. While it is null no preview has
    // been made, which the printing test relies on.
    std::unique_ptr<ui::PreviewWindow> preview;
    // The preview is given this object's address. Members are destroyed in reverse order, so this
    // one would go before the preview; TearDown resets the preview explicitly to avoid that.
    NoMainWindow noMainWindow;

    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so a machine without poppler reports
        // skipped tests, not failed ones.
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
        services.clock = [] { return kEditMoment; };
        // The caller gets a plain pointer and the fixture keeps ownership; a second call destroys
        // the earlier preview. The lambda captures this, so form and storeWriter are read when a
        // preview is made, not now, before the test has called start().
        makePreview = [this]() -> report::PreviewPort* {
            preview = std::make_unique<ui::PreviewWindow>(list, services, engine, form.get(),
                                                          storeWriter.get());
            return preview.get();
        };
        // The old value has to be read before the next line replaces it; TearDown puts it back for
        // the tests that follow in the same process.
        savedTemp = qgetenv("temp");
        qputenv("temp", QFile::encodeName(temp.path()));
    }
    void TearDown() override {
        dropWindow();
        preview.reset();
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing, so isNull restores either state exactly.
        if (savedTemp.isNull())
            qunsetenv("temp");
        else
            qputenv("temp", savedTemp);
    }

    // A preview window showing the working workbook of the given rows, as a run leaves it.
    void openPreview(const QStringList& lastNames) {
        // Only the first column of each row is filled. The names go straight into the workbook and
        // not through storeRows, so finding them in a PDF shows that it came from the workbook.
        report::SheetContent content;
        for (const QString& name : lastNames) {
            phonelist::ContactRow row;
            row[0] = name;
            content.rows.append(row);
        }
        content.title = QStringLiteral("Preview Title");
        content.lastUpdated = QStringLiteral("Last Updated: today");
        const QString workbook = temp.filePath(QStringLiteral("working.xls"));
        // The sheet returned by buildSheet is a temporary that lives until the end of this
        // statement, so its workbook stays valid while writeWorkbook reads it. Splitting the
        // statement would need a variable to hold the sheet.
        tests::writeFile(workbook, workbook::xls::writeWorkbook(
                                       report::buildSheet(engine, content).workbook->data()));
        preview = std::make_unique<ui::PreviewWindow>(list, services, engine, &noMainWindow);
        // The file is held open only once it is written, so what the preview receives refers to
        // this very file. The test with a swapped workbook depends on that.
        preview->setExcelFile(workbook, core::holdOpen(workbook));
        preview->show();
        // A failed ASSERT here leaves only openPreview; the calling test still runs on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
    }
    QStringList lastNames() {
        QStringList names;
        for (int r = 0; r < list.table().RecordCount(); ++r)
            names << list.table().ValueAt(r, 0).value_or(QStringLiteral("<null>"));
        return names;
    }
    // Lists plain files only: hidden files and subfolders do not appear.
    QStringList tempFiles() const { return QDir(temp.path()).entryList(QDir::Files); }
    // Only forms the path; no file exists there until a command or the test writes one.
    QString target(const QString& name) const { return out.filePath(name); }
};

} // namespace

TEST_F(MenuCommandsTest, MainWindowMenusHoldTheNewItemsInOrderWithHelpLast) {
    storeRows({"A"});
    start();
    EXPECT_EQ(itemTexts(tests::requiredChild<QMenu>(*form, "FileMenu")),
              (QStringList{"Import...", "Import from Directory...", "Refresh from Directory",
                           "Export...", "-", "Page Setup...", "Print Preview...", "Print...",
                           "Export PDF...", "-", "Quit"}));
    const QStringList edit = itemTexts(tests::requiredChild<QMenu>(*form, "EditMenu"));
    // Guards the mid call below, whose start would be negative for a shorter list. Only the last
    // two items are compared, so the menu may grow above them.
    ASSERT_GE(edit.size(), 2);
    EXPECT_EQ(edit.mid(edit.size() - 2), (QStringList{"-", "Sheet Title..."}));
    const QList<QAction*> menus = tests::requiredChild<QMenuBar>(*form, "MenuBar")->actions();
    QStringList titles;
    for (QAction* menu : menus)
        titles << plain(menu->text());
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "View", "Help"}));
    // The EXPECT before this does not stop the test, so this ASSERT protects the indexing that
    // follows.
    ASSERT_EQ(menus.size(), 4);
    EXPECT_EQ(menus[0]->menu(), tests::requiredChild<QMenu>(*form, "FileMenu"));
    EXPECT_EQ(menus[1]->menu(), tests::requiredChild<QMenu>(*form, "EditMenu"));
    EXPECT_EQ(itemTexts(menus.last()->menu()), QStringList{"About Brindlemark"});
    EXPECT_EQ(
        tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), "Print...")->shortcut(),
        QKeySequence("Ctrl+P"));
    EXPECT_EQ(tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), "Print Preview...")
                  ->shortcut(),
              QKeySequence("Ctrl+Shift+P"));
}

TEST_F(MenuCommandsTest, AboutShowsVersionPurposeAndSupportAddress) {
    storeRows({"A"});
    start();
    // About is reached by position, as the first item of the last menu, so it depends on the order
    // checked in the test above.
    tests::requiredChild<QMenuBar>(*form, "MenuBar")
        ->actions()
        .last()
        ->menu()
        ->actions()
        .first()
        ->trigger();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("About Brindlemark"));
    // The version macro is joined to its neighbours as adjacent string literals, so it must itself
    // be a string literal. The version has to fill the rest of the first line, up to the "\r\n".
    EXPECT_TRUE(
        dialogs.boxes[0].text.startsWith(QStringLiteral("Brindlemark " BRINDLEMARK_VERSION "\r\n")))
        << dialogs.boxes[0].text.toStdString();
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("telephone list")));
    // The expected address is read from the same settings store the window uses, not written out
    // here.
    EXPECT_TRUE(dialogs.boxes[0].text.contains(core::supportAddress(env.store())));
}

// The page the print dialog opens with is the sheet's: A4 landscape, 0.7 inch at the sides
// and 0.5 inch at the top and the bottom.
void expectTheSheetsPage(const QList<QPageLayout>& pages) {
    // Exactly one page layout must have been recorded. The ASSERT protects pages[0], but on
    // failure it returns from this helper only, not from the test.
    ASSERT_EQ(pages.size(), 1);
    const QPageLayout& page = pages[0];
    EXPECT_EQ(page.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(page.orientation(), QPageLayout::Landscape);
    // In points, at 72 to the inch: 0.7 * 72 = 50.4 at the sides and 0.5 * 72 = 36 at the top and
    // the bottom. The small tolerance allows for rounding of the stored margins.
    const QMarginsF margins = page.margins(QPageLayout::Point);
    EXPECT_NEAR(margins.left(), 50.4, 0.01);
    EXPECT_NEAR(margins.right(), 50.4, 0.01);
    EXPECT_NEAR(margins.top(), 36.0, 0.01);
    EXPECT_NEAR(margins.bottom(), 36.0, 0.01);
}

TEST_F(MenuCommandsTest, CtrlPPrintsTheListThroughThePrintDialogLeavingNoFiles) {
    storeRows({"Abbott", "Baker", "Carter"});
    start();
    const QString pdf = target(QStringLiteral("printed.pdf"));
    // Queued before the key is sent, because the checks after the click do not wait: the whole
    // print has to happen inside keyClick.
    dialogs.printNextTo(pdf);
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs.prints, QStringList{"Print"});
    expectTheSheetsPage(dialogs.printPages);
    // Streaming boxes[0] is harmless when there are no boxes, since the message after << is
    // evaluated only if the expectation fails.
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text.toStdString();
    const PdfFacts facts = pdfFacts(pdf);
    EXPECT_EQ(facts.pages, 1);
    EXPECT_TRUE(facts.landscapeA4);
    // The fourth text is the sheet's title, which is printed although this test sets none.
    for (const char* name : {"Abbott", "Baker", "Carter", "Our Organization's Telephone List"})
        EXPECT_TRUE(facts.text.contains(QLatin1String(name))) << name;
    EXPECT_EQ(tempFiles(), QStringList()) << "printing leaves nothing in the temporary folder";
    EXPECT_EQ(preview, nullptr) << "and shows no preview";
}

TEST_F(MenuCommandsTest, CancelledPrintDialogPrintsNothing) {
    storeRows({"Abbott"});
    start();
    // A null path scripts a cancelled dialog. The dialog is still recorded as shown, hence the one
    // print expected below.
    dialogs.printNextTo(QString());
    tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), "Print...")->trigger();
    EXPECT_EQ(dialogs.prints.size(), 1);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(tempFiles(), QStringList());
}

TEST_F(MenuCommandsTest, ExportPdfFromTheMainWindowAsksBeforeReplacing) {
    storeRows({"Abbott", "Baker"});
    start();
    const QString pdf = target(QStringLiteral("list.pdf"));
    dialogs.saveNext(pdf);
    tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), "Export PDF...")->trigger();
    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves[0].filter, QStringLiteral("PDF Files (*.pdf)|*.pdf|"));
    EXPECT_TRUE(dialogs.boxes.empty());
    // The export has to finish inside trigger(), because the file is read straight away.
    EXPECT_EQ(pdfFacts(pdf).pages, 1);
    EXPECT_TRUE(pdfFacts(pdf).text.contains(QStringLiteral("Baker")));

    // Answered No, the file stays as it was.
    tests::writeFile(pdf, "old");
    dialogs.saveNext(pdf);
    dialogs.answerNext(core::No);
    tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), "Export PDF...")->trigger();
    // Boxes add up over the test: the first export showed none, as there was no file to replace,
    // so this one is the question.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("Are you sure you wish to overwrite ") + pdf + QStringLiteral(" ?"));
    EXPECT_EQ(tests::readFile(pdf), QByteArray("old"));

    dialogs.saveNext(pdf);
    dialogs.answerNext(core::Yes);
    tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), "Export PDF...")->trigger();
    // A PDF file begins with "%PDF", so the old text is known to be gone. The check after it
    // covers the leftovers of all three exports.
    EXPECT_TRUE(tests::readFile(pdf).startsWith("%PDF"));
    EXPECT_EQ(tempFiles(), QStringList());
}

TEST_F(MenuCommandsTest, ExportPdfToAReadOnlyFileSaysSoAndKeepsIt) {
    storeRows({"Abbott"});
    start();
    const QString pdf = target(QStringLiteral("locked.pdf"));
    tests::writeFile(pdf, "old");
    // Only the file loses its write permission; the folder keeps it. Replacing the file by a
    // rename would therefore still succeed, and the test demands a refusal instead.
    ASSERT_EQ(::chmod(QFile::encodeName(pdf).constData(), 0444), 0);
    dialogs.saveNext(pdf);
    dialogs.answerNext(core::Yes);
    tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), "Export PDF...")->trigger();
    // The first box is the question about overwriting, answered Yes; the second reports the
    // failure.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(dialogs.boxes[1].text.contains(QStringLiteral("could not be written")));
    EXPECT_EQ(tests::readFile(pdf), QByteArray("old"));
}

TEST_F(MenuCommandsTest, SheetTitleShowsTheCurrentTitleAndReachesB2) {
    storeRows({"Abbott"});
    start();
    dialogs.typeNext(QStringLiteral("Harbour Rowing Club"));
    tests::menuItem(tests::requiredChild<QMenu>(*form, "EditMenu"), "Sheet Title...")->trigger();
    ASSERT_EQ(dialogs.texts.size(), 1u);
    // The recorded text is what the dialog opened with, not what was typed into it.
    EXPECT_EQ(dialogs.texts[0].text, phonelist::defaultSheetTitle());
    EXPECT_EQ(phonelist::readSheetTitle(env.store()), QStringLiteral("Harbour Rowing Club"));

    // The generated sheet, and the dialog the next time, show it.
    form->startCreatingTemplate();
    ASSERT_NE(preview, nullptr);
    // The workbook is opened again from the preview's file, so the check is on what was written to
    // disk.
    const report::BuiltSheet generated = report::openWorkbookSheet(engine, preview->excelFile());
    EXPECT_EQ(generated.sheet().Range(QStringLiteral("B2")).FormulaR1C1(),
              QStringLiteral("Harbour Rowing Club"));

    // nullopt cancels the dialog, unlike an empty string, which is an answer. The dialog is still
    // recorded, so its opening text can be checked, and the stored title must stay.
    dialogs.typeNext(std::nullopt);
    tests::menuItem(tests::requiredChild<QMenu>(*form, "EditMenu"), "Sheet Title...")->trigger();
    ASSERT_EQ(dialogs.texts.size(), 2u);
    EXPECT_EQ(dialogs.texts[1].text, QStringLiteral("Harbour Rowing Club"));
    EXPECT_EQ(phonelist::readSheetTitle(env.store()), QStringLiteral("Harbour Rowing Club"));
    preview->close();
}

TEST_F(MenuCommandsTest, ATitleLongerThanACellIsRefusedWithAMessage) {
    storeRows({"Abbott"});
    start();
    // An Excel cell holds at most 32,767 characters, so 40,000 is well past the limit.
    dialogs.typeNext(QString(40000, 'x'));
    tests::menuItem(tests::requiredChild<QMenu>(*form, "EditMenu"), "Sheet Title...")->trigger();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(QStringLiteral("The title was not changed.")));
    EXPECT_EQ(phonelist::readSheetTitle(env.store()), phonelist::defaultSheetTitle());
}

TEST_F(MenuCommandsTest, PreviewMenusHoldPrintAndExportPdfBeforeClose) {
    openPreview({"Abbott"});
    EXPECT_EQ(itemTexts(tests::requiredChild<QMenu>(*preview, "FileMenu")),
              (QStringList{"Save Results To Excel File...", "Page Setup...", "Print Preview...",
                           "Export PDF...", "Print...", "-", "Back to the List", "Close"}));
    EXPECT_EQ(
        tests::menuItem(tests::requiredChild<QMenu>(*preview, "FileMenu"), "Print...")->shortcut(),
        QKeySequence("Ctrl+P"));
}

TEST_F(MenuCommandsTest, PreviewCtrlPPrintsItsOwnSheet) {
    // No rows are stored in this test, so the names in the PDF can only come from the preview's
    // workbook.
    openPreview({"Zebedee", "Yolanda"});
    const QString pdf = target(QStringLiteral("printed.pdf"));
    dialogs.printNextTo(pdf);
    QTest::keyClick(preview.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.boxes.empty());
    expectTheSheetsPage(dialogs.printPages);
    const PdfFacts facts = pdfFacts(pdf);
    EXPECT_EQ(facts.pages, 1);
    EXPECT_TRUE(facts.landscapeA4);
    for (const char* text : {"Zebedee", "Yolanda", "Preview Title"})
        EXPECT_TRUE(facts.text.contains(QLatin1String(text))) << text;
}

TEST_F(MenuCommandsTest, PreviewExportPdfWritesItsSheet) {
    openPreview({"Zebedee"});
    // The name has no extension on purpose; the file is looked for under the name with ".pdf"
    // added.
    const QString pdf = target(QStringLiteral("preview"));
    dialogs.saveNext(pdf);
    tests::menuItem(tests::requiredChild<QMenu>(*preview, "FileMenu"), "Export PDF...")->trigger();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(pdfFacts(pdf + ".pdf").text.contains(QStringLiteral("Zebedee")))
        << "a name without an extension gets .pdf";
}

TEST_F(MenuCommandsTest, PreviewPrintWithoutAWorkbookSaysSo) {
    openPreview({"Zebedee"});
    // Removes the name from the folder after the preview has taken hold of the file, so the
    // command meets a path with nothing behind it.
    QFile::remove(preview->excelFile());
    dialogs.printNextTo(target(QStringLiteral("never.pdf")));
    tests::menuItem(tests::requiredChild<QMenu>(*preview, "FileMenu"), "Print...")->trigger();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(
        dialogs.boxes[0].text.startsWith(QStringLiteral("The sheet could not be printed.")));
}

// A genuine workbook of someone else's put in the working workbook's place is neither printed
// nor exported as the user's list.
TEST_F(MenuCommandsTest, PreviewPrintAndExportPdfRefuseASwappedWorkbook) {
    openPreview({"Zebedee"});
    const QString theirs = temp.filePath(QStringLiteral("theirs.xls"));
    // The copy has the same bytes but is a different file, so a comparison of contents could not
    // tell the two apart; only the file's identity can.
    ASSERT_TRUE(QFile::copy(preview->excelFile(), theirs));
    // QFile::rename does not overwrite an existing file, so the original has to go first.
    ASSERT_TRUE(QFile::remove(preview->excelFile()));
    ASSERT_TRUE(QFile::rename(theirs, preview->excelFile()));
    const QString replaced = QStringLiteral("\"") + preview->excelFile() +
                             QStringLiteral("\" is no longer the file Brindlemark wrote");

    dialogs.printNextTo(target(QStringLiteral("printed.pdf")));
    tests::menuItem(tests::requiredChild<QMenu>(*preview, "FileMenu"), "Print...")->trigger();
    dialogs.saveNext(target(QStringLiteral("exported.pdf")));
    tests::menuItem(tests::requiredChild<QMenu>(*preview, "FileMenu"), "Export PDF...")->trigger();
    // One box for each command, in the order they were triggered: printing first, then the export.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(
        dialogs.boxes[0].text.startsWith(QStringLiteral("The sheet could not be printed.")));
    EXPECT_TRUE(dialogs.boxes[1].text.startsWith(QStringLiteral("The PDF file ")));
    for (const auto& box : dialogs.boxes)
        EXPECT_TRUE(box.text.contains(replaced)) << box.text.toStdString();
    // Hidden files are included, so a partly written file under a hidden name would be caught too.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(MenuCommandsTest, PreviewSaveAsPdfAsksBeforeReplacingAndWritesAPdf) {
    openPreview({"Zebedee"});
    // The capitals check that the extension is recognised as PDF whatever its case.
    const QString pdf = target(QStringLiteral("saved.PDF"));
    tests::writeFile(pdf, "old");
    dialogs.saveNext(pdf);
    dialogs.answerNext(core::No);
    QTest::keyClick(preview.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves[0].filter,
              QStringLiteral("Excel Files (*.xls)|*.xls|PDF Files (*.pdf)|*.pdf|"
                             "Excel Workbook (*.xlsx)|*.xlsx|"
                             "OpenDocument Spreadsheet (*.ods)|*.ods|"));
    ASSERT_GE(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("Are you sure you wish to overwrite ") + pdf + QStringLiteral(" ?"));
    EXPECT_EQ(tests::readFile(pdf), QByteArray("old"));

    dialogs.saveNext(pdf);
    dialogs.answerNext(core::Yes);
    QTest::keyClick(preview.get(), Qt::Key_S, Qt::ControlModifier);
    // The last box is taken because the questions about overwriting, from both attempts, come
    // before it.
    EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Done."));
    const PdfFacts facts = pdfFacts(pdf);
    EXPECT_EQ(facts.pages, 1);
    EXPECT_TRUE(facts.text.contains(QStringLiteral("Zebedee")));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{"saved.PDF"})
        << "replaced in place, nothing beside it";
}

namespace {

// Counts from 0 without padding, so 50 names run from Surname0 to Surname49. No other name
// contains "Surname0", which makes it usable as a sign of the first row.
QStringList numberedNames(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Surname%1").arg(i);
    return names;
}

} // namespace

TEST_F(MenuCommandsTest, PageSetupKeepsTheChoiceThatPrintAndPreviewFollow) {
    storeRows(numberedNames(60));
    start();
    // This choice appears below as the stored values "pages", "fitted" and "letter".
    dialogs.setUpPageNext(core::PageSetupChoice{1, 1, 1, 0});
    tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), "Page Setup...")->trigger();
    ASSERT_EQ(dialogs.pageSetups.size(), 1u);
    EXPECT_EQ(dialogs.pageSetups[0], core::PageSetupChoice{}) << "it opens at the defaults";
    EXPECT_EQ(env.store().getSetting(QStringLiteral("PaperLayout")), QStringLiteral("pages"));
    EXPECT_EQ(env.store().getSetting(QStringLiteral("PaperColumns")), QStringLiteral("fitted"));
    EXPECT_EQ(env.store().getSetting(QStringLiteral("PaperSize")), QStringLiteral("letter"));

    // Sixty one-line rows on Letter at full size: two pages, each offered for a page range.
    const QString printed = target(QStringLiteral("printed.pdf"));
    dialogs.printNextTo(printed);
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
    // The braces make a vector with one element of value 2, that is, one print of two pages;
    // parentheses would make two zeros.
    EXPECT_EQ(dialogs.printedPageCounts, std::vector<int>{2});
    EXPECT_EQ(pdfFacts(printed).pages, 2);
    const QString previewed = target(QStringLiteral("previewed.pdf"));
    dialogs.previewNextTo(previewed);
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs.previews, QStringList{"Print Preview"});
    const PdfFacts facts = pdfFacts(previewed);
    EXPECT_EQ(facts.pages, 2);
    EXPECT_TRUE(facts.text.contains(QStringLiteral("Page 2 of 2")));
    EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes[0].text.toStdString();

    // Cancel changes nothing.
    dialogs.setUpPageNext(std::nullopt);
    tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), "Page Setup...")->trigger();
    // The second dialog opened at the choice kept from the first one. The extra parentheses stop
    // the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(dialogs.pageSetups.back(), (core::PageSetupChoice{1, 1, 1, 0}));
    EXPECT_EQ(env.store().getSetting(QStringLiteral("PaperLayout")), QStringLiteral("pages"));
}

TEST_F(MenuCommandsTest, AListTooSmallToReadOnOnePageIsToldOnceAndMayGoOnPages) {
    storeRows(numberedNames(300));
    start();
    // The number is a position in the list of buttons checked below: 0 is "Use Pages", which also
    // stores the layout.
    dialogs.chooseNext(0);
    const QString printed = target(QStringLiteral("printed.pdf"));
    dialogs.printNextTo(printed);
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(dialogs.choices.size(), 1u);
    // Matches sizes from 0.0 to 5.9 pt.
    EXPECT_TRUE(dialogs.choices[0].text.contains(
        QRegularExpression(QStringLiteral("prints at [0-5]\\.\\d pt, too small to read"))))
        << dialogs.choices[0].text.toStdString();
    EXPECT_EQ(dialogs.choices[0].buttons,
              (QStringList{"Use Pages", "Use Directory", "Keep One Page"}));
    EXPECT_EQ(env.store().getSetting(QStringLiteral("PaperLayout")), QStringLiteral("pages"));
    EXPECT_GT(pdfFacts(printed).pages, 5);

    // Kept on pages, the next print asks nothing.
    dialogs.printNextTo(printed);
    // No choice is queued this time; the count staying at one shows that the stored layout made
    // the question unnecessary.
    QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs.choices.size(), 1u);
}

TEST_F(MenuCommandsTest, KeepingOnePageOrClosingTheQuestionPrintsAsBefore) {
    storeRows(numberedNames(300));
    start();
    // Position 2 is "Keep One Page". It lets the print go ahead on a single page but stores no
    // layout.
    dialogs.chooseNext(2);
    const QString printed = target(QStringLiteral("printed.pdf"));
    dialogs.printNextTo(printed);
    tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), "Print...")->trigger();
    EXPECT_EQ(pdfFacts(printed).pages, 1);
    // Qt treats null and empty strings as equal, so this holds whether the setting is absent or
    // empty.
    EXPECT_EQ(env.store().getSetting(QStringLiteral("PaperLayout")), QString());
    // -1 stands for closing the question without choosing a button. The question comes up again
    // because keeping one page stored nothing.
    dialogs.chooseNext(-1);
    tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), "Print...")->trigger();
    EXPECT_EQ(dialogs.prints.size(), 1) << "a closed question prints nothing";
}

TEST_F(MenuCommandsTest, ATitleWiderThanTheRoomBesideTheStampIsKeptWithAWarning) {
    storeRows({"A"});
    start();
    const QString wide =
        QStringLiteral("The Greater Wolverhampton Allotment and Horticultural Society Members");
    dialogs.typeNext(wide);
    tests::menuItem(tests::requiredChild<QMenu>(*form, "EditMenu"), "Sheet Title...")->trigger();
    // The warning does not refuse the title, unlike the message for one too long for a cell: it is
    // stored all the same.
    EXPECT_EQ(phonelist::readSheetTitle(env.store()), wide);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("wider than the room left of")))
        << dialogs.boxes[0].text.toStdString();

    // The directory gives the title the page's width.
    env.store().saveSetting(QStringLiteral("PaperLayout"), QStringLiteral("directory"));
    dialogs.typeNext(wide);
    tests::menuItem(tests::requiredChild<QMenu>(*form, "EditMenu"), "Sheet Title...")->trigger();
    // An empty answer is accepted and brings back the default title; it is not a cancel.
    dialogs.typeNext(QString());
    tests::menuItem(tests::requiredChild<QMenu>(*form, "EditMenu"), "Sheet Title...")->trigger();
    EXPECT_EQ(dialogs.boxes.size(), 1u) << "the default title fits";
    EXPECT_EQ(dialogs.texts.back().text, wide) << "the box opens at the stored title";
}

TEST_F(MenuCommandsTest, PreviewPrintPreviewShowsThePagesOfItsWorkbook) {
    openPreview(numberedNames(50));
    // Stored after the preview is already open, so the command must read the layout when it runs
    // and not when the window is made.
    env.store().saveSetting(QStringLiteral("PaperLayout"), QStringLiteral("pages"));
    const QString previewed = target(QStringLiteral("previewed.pdf"));
    dialogs.previewNextTo(previewed);
    QTest::keyClick(preview.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialogs.previews, QStringList{"Print Preview"});
    const PdfFacts facts = pdfFacts(previewed);
    EXPECT_EQ(facts.pages, 2);
    // The first and the last name together show that the rows on both pages are there.
    for (const char* text : {"Surname0", "Surname49", "Page 1 of 2", "Preview Title"})
        EXPECT_TRUE(facts.text.contains(QLatin1String(text))) << text;
}
