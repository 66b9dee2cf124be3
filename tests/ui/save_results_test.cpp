/*
 * Presses the preview window's save button with dialog answers queued beforehand, then checks
 * which boxes appeared and what lies on disk. The fixture writes a working workbook, hands it to
 * the form and keeps the save targets in a second temporary folder. Tests queue a file name and,
 * where a file is in the way, a Yes or No, call save() and read dialogs.boxes and the folder back.
 * Saves as .xls are compared byte for byte, while .xlsx and .ods results are opened as packages. A
 * parameterised fixture puts another file in the workbook's place and expects the save to be
 * refused.
 */
#include "ui/preview/PreviewWindow.h"

#include "core/FileIdentity.h"
#include "core/SafeFile.h"
#include "phonelist/model/PhoneList.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "workbook/xls/XlsWriter.h"
#include "workbook/zip/ZipPackage.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened yields a marker instead of empty bytes, so a missing file cannot
// pass for an empty one in a comparison.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A binary workbook-like file with zero bytes, of a size that is no multiple of a block.
QByteArray workbookBytes() {
    // 73 blocks of 4096 bytes make 299008, so 993 bytes are left over and a copy that drops the
    // last partial block shows up.
    QByteArray data(300001, '\0');
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(42);
    for (char& byte : data)
        byte = char(generator.bounded(256));
    // Set after the loop, which would otherwise overwrite them. The rest stays random, so these
    // bytes can be copied but not converted to another format.
    data[0] = char(0xD0);
    data[1] = char(0xCF);
    return data;
}

// Members are built in the order declared and destroyed in reverse: the form comes last because it
// is given the list and the services, and it is gone before the temporary folders are removed.
class SaveResults : public ::testing::Test {
protected:
    SaveResults() {
        workbook = temp.filePath(QStringLiteral("tavrel98765432.xls"));
        tests::writeFile(workbook, contents);
        // The file has to be on disk before holdOpen gets its path, because the form later
        // compares what it finds there with this very file.
        form.setExcelFile(workbook, core::holdOpen(workbook));
    }

    // click() runs the connected slot before it returns, so the results can be checked on the next
    // line. Dialog answers must therefore be queued before this call.
    void save() { form.findChild<QPushButton*>(QStringLiteral("PushButton6"))->click(); }
    QString target(const QString& name) const { return targets.filePath(name); }
    QStringList boxTexts() const {
        QStringList texts;
        for (const auto& box : dialogs.boxes)
            texts << box.text;
        return texts;
    }
    // Hidden and system entries are included so that a temporary file left behind by a save is
    // noticed. Sub-folders are not listed, and entryList sorts by name, which the tests with two
    // files rely on.
    QStringList targetFolder() const {
        return QDir(targets.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    static QString question(const QString& path) {
        return QStringLiteral("Are you sure you wish to overwrite ") + path + QStringLiteral(" ?");
    }
    // Looks at the last box, so a question may come before the report. A failed ASSERT here leaves
    // only this helper, not the test that called it.
    void expectReportAtLine130(const QString& why) {
        ASSERT_FALSE(dialogs.boxes.empty());
        const auto& report = dialogs.boxes.back();
        EXPECT_EQ(report.caption, QStringLiteral("Application Error"));
        EXPECT_EQ(report.style, core::Exclamation);
        EXPECT_TRUE(report.text.contains(
            QStringLiteral("\r\nin Quenwick11/29/2013.Form2.PushButton6_Click at line 130\r\r")))
            << report.text.toStdString();
        EXPECT_TRUE(report.text.contains(why)) << report.text.toStdString();
    }

    tests::FreshEnvironment environment;
    tests::ScriptedDialogs dialogs;
    QTemporaryDir temp;
    // Kept apart from the workbook's folder, so that targetFolder() lists just what a test or a
    // save put there.
    QTemporaryDir targets;
    // Initialised before the constructor body runs, which writes these bytes to the workbook file.
    const QByteArray contents = workbookBytes();
    QString workbook;
    const core::Services services = tests::quietServices(environment, dialogs);
    phonelist::PhoneList list;
    ui::PreviewWindow form{list, services, workbook::Engine(), nullptr};
};

} // namespace

TEST_F(SaveResults, CancelCopiesNothingAsksNothingAndSaysDone) {
    // An empty name is what the save dialog gives back when it is cancelled.
    dialogs.saveNext(QString());
    save();
    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves[0].title, QStringLiteral("Save File"));
    EXPECT_EQ(dialogs.saves[0].filter,
              QStringLiteral("Excel Files (*.xls)|*.xls|PDF Files (*.pdf)|*.pdf|"
                             "Excel Workbook (*.xlsx)|*.xlsx|"
                             "OpenDocument Spreadsheet (*.ods)|*.ods|"));
    EXPECT_EQ(dialogs.saves[0].initialName, QString());
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Done."));
    EXPECT_EQ(dialogs.boxes[0].style, core::OkOnly);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Brindlemark"));
    EXPECT_TRUE(targetFolder().isEmpty());
}

// The box list is compared as a whole, so a question before "Done." would fail the test. The form
// must also go on pointing at its own workbook, not at the copy.
TEST_F(SaveResults, ANewPathGetsAByteIdenticalCopyWithoutAQuestion) {
    const QString path = target(QStringLiteral("Phone List.xls"));
    dialogs.saveNext(path);
    save();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Done.")});
    EXPECT_EQ(readFile(path), contents);
    EXPECT_EQ(readFile(workbook), contents);
    EXPECT_EQ(targetFolder(), QStringList{QStringLiteral("Phone List.xls")});
    EXPECT_EQ(form.excelFile(), workbook);
}

TEST_F(SaveResults, AnExistingFileAnsweredYesIsReplaced) {
    const QString path = target(QStringLiteral("list.xls"));
    tests::writeFile(path, "old list");
    dialogs.saveNext(path);
    dialogs.answerNext(core::Yes);
    save();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, question(path));
    EXPECT_EQ(dialogs.boxes[0].style, core::YesNo);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Brindlemark"));
    EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("Done."));
    EXPECT_EQ(readFile(path), contents);
    EXPECT_EQ(targetFolder(), QStringList{QStringLiteral("list.xls")});
}

// Answering No skips the copy but not the closing message, just as cancelling the dialog does.
TEST_F(SaveResults, AnExistingFileAnsweredNoStaysAndDoneIsShown) {
    const QString path = target(QStringLiteral("list.xls"));
    tests::writeFile(path, "old list");
    dialogs.saveNext(path);
    dialogs.answerNext(core::No);
    save();
    EXPECT_EQ(boxTexts(), (QStringList{question(path), QStringLiteral("Done.")}));
    EXPECT_EQ(readFile(path), QByteArray("old list"));
}

// Two names but a single Yes are queued: the first save finds no file at the path and must not use
// up the answer.
TEST_F(SaveResults, ASecondSaveToTheSamePathAsks) {
    const QString path = target(QStringLiteral("twice.xls"));
    dialogs.saveNext(path);
    dialogs.saveNext(path);
    dialogs.answerNext(core::Yes);
    save();
    // New content in the same workbook is accepted, and the second save has to deliver it rather
    // than bytes remembered from the first.
    tests::writeFile(workbook, "changed");
    save();
    EXPECT_EQ(boxTexts(),
              (QStringList{QStringLiteral("Done."), question(path), QStringLiteral("Done.")}));
    EXPECT_EQ(readFile(path), QByteArray("changed"));
    // Every click starts with an empty name.
    ASSERT_EQ(dialogs.saves.size(), 2u);
    EXPECT_EQ(dialogs.saves[1].initialName, QString());
}

// A name typed without an extension gets the chosen filter's, and the question is about the
// file of that name.
TEST_F(SaveResults, ANameWithoutExtensionGetsTheChosenFiltersAndTheQuestionAsksAboutIt) {
    const QString typed = target(QStringLiteral("report"));
    // Filter index 0 is the first entry of the filter list, the .xls one.
    dialogs.saveNext(typed, 0);
    save();
    EXPECT_EQ(readFile(typed + QStringLiteral(".xls")), contents);
    EXPECT_EQ(targetFolder(), QStringList{QStringLiteral("report.xls")});

    // Puts different bytes into the first save's result; without this the last comparison would
    // pass even if the second save wrote nothing.
    tests::writeFile(typed + QStringLiteral(".xls"), "old list");
    dialogs.saveNext(typed, 0);
    dialogs.answerNext(core::Yes);
    save();
    EXPECT_EQ(boxTexts(),
              (QStringList{QStringLiteral("Done."), question(typed + QStringLiteral(".xls")),
                           QStringLiteral("Done.")}));
    EXPECT_EQ(readFile(typed + QStringLiteral(".xls")), contents);
}

TEST_F(SaveResults, AFailedCopyReportsLine130KeepsTheOldFileAndSaysNoDone) {
    // The working workbook is gone: the copy cannot be made, whoever runs the test.
    const QString path = target(QStringLiteral("list.xls"));
    tests::writeFile(path, "old list");
    ASSERT_TRUE(QFile::remove(workbook));
    dialogs.saveNext(path);
    dialogs.answerNext(core::Yes);
    save();
    // Question and report make two boxes, which leaves no room for a "Done.".
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[0].text, question(path));
    expectReportAtLine130(QStringLiteral("Cannot read \"") + workbook + QStringLiteral("\": "));
    // Yes was answered, yet the old file must survive, so it may not be emptied or removed before
    // the copy has succeeded. The folder listing then shows that no partial file stays behind.
    EXPECT_EQ(readFile(path), QByteArray("old list"));
    EXPECT_EQ(targetFolder(), QStringList{QStringLiteral("list.xls")});
}

// A plain file stands where the path needs a folder. Nothing can exist below it, so no overwrite
// question comes and the report is the sole box.
TEST_F(SaveResults, ATargetFolderThatCannotExistReportsLine130) {
    const QString plain = target(QStringLiteral("plain.txt"));
    tests::writeFile(plain, "not a folder");
    const QString path = plain + QStringLiteral("/list.xls");
    dialogs.saveNext(path);
    save();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    expectReportAtLine130(QStringLiteral("Not a directory"));
    EXPECT_EQ(readFile(plain), QByteArray("not a folder"));
}

TEST_F(SaveResults, AReadOnlyFolderReportsLine130AndTheOldFileStays) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop the superuser";
    const QString folder = target(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/list.xls");
    tests::writeFile(path, "old list");
    // Mode 0555 forbids new entries in the folder, while list.xls keeps its own write permission.
    // The expected refusal thus comes from the folder, not from the file.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    dialogs.saveNext(path);
    dialogs.answerNext(core::Yes);
    // The folder's mode is restored straight after the save and ahead of the ASSERT below, which
    // could leave the test early and keep the temporary folder from being cleaned up.
    save();
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    expectReportAtLine130(QStringLiteral("Permission denied"));
    EXPECT_EQ(readFile(path), QByteArray("old list"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.xls")});
}

// Here the folder is writable and the file is not. A rename over the file would need just the
// folder's permission, so the save has to respect the file's own mode for this to pass.
TEST_F(SaveResults, AReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop the superuser";
    const QString path = target(QStringLiteral("list.xls"));
    tests::writeFile(path, "old list");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    dialogs.saveNext(path);
    dialogs.answerNext(core::Yes);
    save();
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    expectReportAtLine130(QStringLiteral("Permission denied"));
    EXPECT_EQ(readFile(path), QByteArray("old list"));
}

namespace {

// What can take the working workbook's place in a temporary folder others may write to.
enum class Swap { AnotherFile, TheSameBytesAnew, ALinkToACopy, RemovedAndMadeAnew };

// The name doubles as the suffix of the generated test name, so it may hold only letters, digits
// and underscores.
struct SwapCase {
    const char* name;
    Swap swap;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside SwapCase;
// failures then print the name instead of raw bytes.
void PrintTo(const SwapCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the parameter through WithParamInterface because SaveResults already brings in
// ::testing::Test; TestWithParam would add it a second time.
class SwappedWorkbook : public SaveResults, public ::testing::WithParamInterface<SwapCase> {
protected:
    // Three of the cases prepare a file called "theirs" and fall out of the switch to the rename
    // that puts it over the workbook. The fourth works on the workbook's path directly and returns
    // early.
    void swapWorkbook() {
        const QString other = temp.filePath(QStringLiteral("theirs"));
        switch (GetParam().swap) {
        case Swap::AnotherFile:
            tests::writeFile(other, "someone else's sheet");
            break;
        case Swap::TheSameBytesAnew:
            tests::writeFile(other, contents);
            break;
        case Swap::ALinkToACopy: {
            const QString copy = temp.filePath(QStringLiteral("copy"));
            tests::writeFile(copy, contents);
            // The link is called "theirs" and points at the copy. The rename below moves the link
            // itself, so the workbook's path becomes a link to identical bytes.
            ASSERT_TRUE(QFile::link(copy, other));
            break;
        }
        case Swap::RemovedAndMadeAnew:
            // A file system may give the next file made the inode number just freed.
            ASSERT_TRUE(QFile::remove(workbook));
            tests::writeFile(workbook, contents);
            swapped = readFile(workbook);
            return;
        }
        // POSIX rename replaces an existing target in one step, whereas QFile::rename refuses to
        // when the target exists.
        ASSERT_EQ(
            ::rename(QFile::encodeName(other).constData(), QFile::encodeName(workbook).constData()),
            0);
        // The link's target goes in front of the bytes, so a link turned into a plain file with
        // the same content would still be noticed. For a plain file that part is empty.
        swapped = QFileInfo(workbook).symLinkTarget() + readFile(workbook);
    }

    QString swapped;
};

} // namespace

// The file saved is the one written, not merely one of the same name or the same bytes.
TEST_P(SwappedWorkbook, IsRefusedAsWorkbookAndAsPdfAndBackLeavesIt) {
    // An ASSERT that fails inside swapWorkbook() ends just that function; this wrapper stops the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(swapWorkbook());
    for (const QString& name : {QStringLiteral("list.xls"), QStringLiteral("list.pdf")}) {
        SCOPED_TRACE(name.toStdString());
        // Drops the first round's report, so the count of one below holds for the .pdf round too.
        dialogs.boxes.clear();
        dialogs.saveNext(target(name));
        save();
        ASSERT_EQ(dialogs.boxes.size(), 1u) << "a report and no \"Done.\"";
        expectReportAtLine130(QStringLiteral("\"") + workbook +
                              QStringLiteral("\" is no longer the file Brindlemark wrote"));
    }
    EXPECT_TRUE(targetFolder().isEmpty()) << targetFolder().join(' ').toStdString();

    // "< Back" deletes only the file written; what took its place is someone else's.
    form.goBack();
    EXPECT_EQ(QFileInfo(workbook).symLinkTarget() + readFile(workbook), swapped);
}

INSTANTIATE_TEST_SUITE_P(Swaps, SwappedWorkbook,
                         ::testing::Values(SwapCase{"AnotherFile", Swap::AnotherFile},
                                           SwapCase{"TheSameBytesAnew", Swap::TheSameBytesAnew},
                                           SwapCase{"ALinkToACopy", Swap::ALinkToACopy},
                                           SwapCase{"RemovedAndMadeAnew",
                                                    Swap::RemovedAndMadeAnew}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveResults, TheNewerFormatsAreTheWorkbookConvertedAndAnExistingOneIsAskedFor) {
    workbook::WorkbookData book;
    workbook::WorksheetData data;
    data.name = QStringLiteral("Phone List");
    // The leading space is deliberate: spreadsheet formats treat such spaces specially, and a
    // conversion could easily lose it.
    data.cells[4][1].text = QStringLiteral(" 555-0199");
    book.sheets.push_back(data);
    // The fixture's random bytes cannot be converted, so a real workbook takes their place before
    // the first save.
    tests::writeFile(workbook, workbook::xls::writeWorkbook(book));
    const QString ods = target(QStringLiteral("list.ods"));
    tests::writeFile(ods, "old list");
    dialogs.saveNext(target(QStringLiteral("list.xlsx")));
    dialogs.saveNext(ods);
    // One Yes is enough for two saves, as list.xlsx does not exist yet and list.ods does.
    dialogs.answerNext(core::Yes);
    save();
    save();
    EXPECT_EQ(boxTexts(),
              (QStringList{QStringLiteral("Done."), question(ods), QStringLiteral("Done.")}));
    const workbook::zip::PackageReader xlsx(readFile(target(QStringLiteral("list.xlsx"))));
    EXPECT_TRUE(QString::fromUtf8(xlsx.read(QStringLiteral("xl/sharedStrings.xml"), 1 << 20))
                    .contains(QStringLiteral(" 555-0199")));
    // OpenDocument collapses plain leading spaces, so the space has to appear as a <text:s/>
    // element to survive.
    const workbook::zip::PackageReader opened(readFile(ods));
    EXPECT_TRUE(QString::fromUtf8(opened.read(QStringLiteral("content.xml"), 1 << 20))
                    .contains(QStringLiteral("<text:s/>555-0199")));
    EXPECT_EQ(targetFolder(),
              (QStringList{QStringLiteral("list.ods"), QStringLiteral("list.xlsx")}));
}

// Relies on the fixture's random bytes: an .xls save would copy them unread, but .xlsx needs them
// parsed. The report must name the workbook, and the target folder must stay empty.
TEST_F(SaveResults, AWorkbookThatCannotBeReadIsReportedAndNothingIsWritten) {
    dialogs.saveNext(target(QStringLiteral("list.xlsx")));
    save();
    expectReportAtLine130(QStringLiteral("tavrel98765432.xls"));
    EXPECT_FALSE(boxTexts().contains(QStringLiteral("Done.")));
    EXPECT_TRUE(targetFolder().isEmpty());
}
