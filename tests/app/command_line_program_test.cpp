// The built program's command line, run as a user would run it on a server: no display, no
// platform chosen, no runtime folder.
#include "brindlemark/Version.h"
#include "core/SafeFile.h"
#include "core/Services.h"
#include "core/SettingsStore.h"
#include "core/SingleInstance.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/PhoneListStore.h"
#include "phonelist/store/SheetTitle.h"
#include "report/sheet/PhoneListReport.h"
#include "report/sheet/WorkbookNameDraw.h"
#include "tests/support/PhoneListFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "workbook/automation/Engine.h"
#include "workbook/model/SheetModel.h"
#include "workbook/xls/XlsReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {
using tests::Row;

// A fixed text for the stored "Last Updated" value, so that two workbooks made at different
// moments can be compared byte by byte.
const QString kStamp = QStringLiteral("11/22/2014 6:31:33 PM");

// With the variable unset this gives "/app/brindlemark", and the fixture's SetUp stops the test
// with that path when nothing is there.
QString programPath() {
    return qEnvironmentVariable("BRINDLEMARK_BUILD_DIR") + QStringLiteral("/app/brindlemark");
}

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// Hidden and system entries are listed too, so a leftover temporary file is not overlooked. System
// also covers named pipes, which the pipe test needs in order to see its own input in the folder.
// The names come sorted, so callers can compare with a fixed list.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

workbook::WorksheetData sheetOf(const QString& file) {
    return workbook::xls::readWorkbook(core::readAll(file)).sheets.at(0);
}

// Row and column count from 0: row 1, column 1 is B2, where the title stands, and row 1, column 8
// is I2, where the stamp stands. A missing row or cell gives an empty text and is not added to the
// sheet.
QString cellText(const workbook::WorksheetData& sheet, int row, int column) {
    const auto cells = sheet.cells.find(row);
    if (cells == sheet.cells.end())
        return {};
    const auto cell = cells->second.find(column);
    return cell == cells->second.end() ? QString() : cell->second.text;
}

// The contact rows of the sheet, B5:I5 downwards, until the first row with no cell.
QList<QStringList> contactRows(const workbook::WorksheetData& sheet) {
    QList<QStringList> rows;
    // Row 4 is the sheet's row 5, and columns 1 to 8 are B to I. A row that has any entry always
    // yields eight texts, with an empty one for each missing cell, so it can be compared directly
    // with the expected lists.
    for (int row = 4; sheet.cells.count(row) != 0; ++row) {
        QStringList texts;
        for (int column = 1; column <= 8; ++column)
            texts.append(cellText(sheet, row, column));
        rows.append(texts);
    }
    return rows;
}

// Runs the built program as a child process against a store that the test prepares in its own
// process. The same store also feeds generatedWorkbook(), which makes the reference workbook in
// process, so the two results can be compared.
class CommandLineProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // Stops here with the path when the program is not built, instead of failing later on an
        // exit code that says little.
        ASSERT_TRUE(QFile::exists(programPath())) << programPath().toStdString();
        ASSERT_TRUE(m_out.isValid() && m_childTemp.isValid() && m_home.isValid());
    }

    QString path(const QString& name) const { return m_out.filePath(name); }
    QString store() const { return m_environment.settingsFile(); }

    // Runs the program with the store of this test and nothing to draw on, unless `extra`
    // names something.
    Finished run(const QStringList& arguments, const QProcessEnvironment& extra = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removes TEMP in whatever case it is written, so that TMPDIR set below is the one that
        // names the temporary folder. keys() gives a separate list, so entries can be removed
        // while it is walked.
        for (const QString& name : env.keys()) {
            if (name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
                env.remove(name);
        }
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR",
                                 "QT_LOGGING_RULES"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("HOME"), m_home.path());
        // The program finds the store at XDG_CONFIG_HOME/Tarrowin/Brindlemark.ini, where the
        // test's own store is.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_environment.settingsFolder());
        // A folder used by the program alone, so that anything found in it after the run was left
        // there by the program.
        env.insert(QStringLiteral("TMPDIR"), m_childTemp.path());
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        // Comes last so that a case's own values win, including a DISPLAY or QT_QPA_PLATFORM that
        // was stripped above.
        env.insert(extra);
        QProcess program;
        program.setProcessEnvironment(env);
        // Relative names such as "list.xls" therefore land in the output folder, where the tests
        // look for them.
        program.setWorkingDirectory(m_out.path());
        program.start(programPath(), arguments);
        EXPECT_TRUE(program.waitForFinished(60000)) << arguments.join(' ').toStdString();
        // The exit code says nothing after a crash, so a normal end is checked separately.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        // Without XDG_RUNTIME_DIR, Qt makes its own runtime folder "runtime-<user>" there.
        const QStringList left = entriesOf(m_childTemp.path())
                                     .filter(QRegularExpression(QStringLiteral("^(?!runtime-)")));
        // The pattern keeps names that do not begin with "runtime-": "runtime-user" is ignored,
        // while a forgotten "list.xls.tmp" fails the test. Since this is part of run(), each test
        // that uses it checks for leftovers.
        EXPECT_TRUE(left.isEmpty())
            << "left in the temporary folder: " << left.join(' ').toStdString();
        return {program.exitCode(), QString::fromLocal8Bit(program.readAllStandardOutput()),
                QString::fromLocal8Bit(program.readAllStandardError())};
    }

    // A store holding these rows, as the windows would have left it.
    void storeList(const std::vector<Row>& rows) {
        phonelist::PhoneList list;
        tests::installTable(list, rows);
        phonelist::savePhoneList(m_environment.store(), list);
    }

    // The working workbook a generation run saves for the stored list, loaded as the main
    // window loads it.
    QByteArray generatedWorkbook() {
        // The list is loaded back from the store rather than taken from the test's rows, so both
        // the program and this run start from the same stored data.
        phonelist::PhoneList list;
        phonelist::loadPhoneList(m_environment.store(), list);
        report::generate(workbook::Engine(), list, m_windows.ports(), m_draw, m_services);
        // Any message box means that the generation reported something. The text after << is
        // evaluated only when the check fails, so front() is not called on an empty list.
        EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front().text.toStdString();
        const QString file = m_windows.preview().excelFile();
        // Read before the removal, which keeps the working workbook from staying behind in the
        // temporary folder.
        const QByteArray bytes = core::readAll(file);
        QFile::remove(file);
        return bytes;
    }

    // A failed run: its status, its one line naming the file, no output.
    void expectOneLineFailure(const Finished& finished, int status, const QString& named) {
        EXPECT_EQ(finished.exitCode, status);
        EXPECT_TRUE(finished.out.isEmpty()) << finished.out.toStdString();
        EXPECT_TRUE(finished.err.startsWith(QStringLiteral("brindlemark: ")))
            << finished.err.toStdString();
        // One line break in all, together with the check that the text ends in one, means exactly
        // one complete line.
        EXPECT_EQ(finished.err.count('\n'), 1) << finished.err.toStdString();
        EXPECT_TRUE(finished.err.endsWith('\n'));
        EXPECT_TRUE(finished.err.contains(named)) << finished.err.toStdString();
    }

    tests::FreshEnvironment m_environment;
    tests::TemporaryFolder m_temp;
    tests::RecordingWindows m_windows;
    report::NameDraw m_draw{core::system()};
    tests::ScriptedDialogs m_dialogs;
    // Declared after m_environment and m_dialogs because it is built from both; members are
    // initialised in the order of their declaration.
    const core::Services m_services = tests::quietServices(m_environment, m_dialogs);
    // Three separate folders, so that the output, the program's temporary files and its home
    // cannot be mistaken for one another when a folder's contents are compared.
    QTemporaryDir m_out;
    QTemporaryDir m_childTemp;
    QTemporaryDir m_home;
};

TEST_F(CommandLineProgram, HelpPrintsTheUsage) {
    const Finished finished = run({QStringLiteral("--help")});
    EXPECT_EQ(finished.exitCode, 0);
    EXPECT_TRUE(finished.out.startsWith(QStringLiteral("Usage: ") + programPath()))
        << finished.out.toStdString();
    for (const char* option : {"--help", "--version", "--export <FILE>", "--from <FILE>"})
        EXPECT_TRUE(finished.out.contains(QLatin1String(option))) << option;
    EXPECT_EQ(finished.err, QString());
    // SetUp writes nothing to the store, so a file there could only come from the program.
    EXPECT_FALSE(QFile::exists(store())) << "the store is not created";
}

TEST_F(CommandLineProgram, VersionPrintsTheNameAndTheProjectsVersion) {
    const Finished finished = run({QStringLiteral("--version")});
    EXPECT_EQ(finished.exitCode, 0);
    // The version macro is joined to the texts around it at compile time, so it has to be a string
    // literal.
    EXPECT_EQ(finished.out, QStringLiteral("Brindlemark " BRINDLEMARK_VERSION "\n"));
    EXPECT_EQ(finished.err, QString());
}

TEST_F(CommandLineProgram, WorkbookEqualsTheGenerationRunsAndTheStoreIsOnlyRead) {
    storeList(tests::realisticRows());
    // With the stamp and the title both stored, nothing in the workbook depends on when it is
    // made, and the two files can be equal byte for byte.
    m_environment.store().saveSetting(QStringLiteral("Last Updated"), kStamp);
    phonelist::saveSheetTitle(m_environment.store(), QStringLiteral("Harbour Rowing Club"));
    const QByteArray stored = core::readAll(store());
    // The time is compared as well as the bytes, since rewriting the store with the same content
    // would leave the bytes equal.
    const QDateTime storedTime = QFileInfo(store()).lastModified();

    const Finished finished = run({QStringLiteral("--export"), QStringLiteral("list.xls")});
    EXPECT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    EXPECT_EQ(finished.err, QString());
    EXPECT_EQ(finished.out, QString());
    EXPECT_EQ(core::readAll(store()), stored);
    EXPECT_EQ(QFileInfo(store()).lastModified(), storedTime);
    // Nothing else may stay beside the export, such as a temporary file used while writing.
    EXPECT_EQ(entriesOf(m_out.path()), QStringList(QStringLiteral("list.xls")));

    // This comes after the checks on the store, so that whatever the in-process run does to the
    // store cannot affect them.
    EXPECT_EQ(core::readAll(path(QStringLiteral("list.xls"))), generatedWorkbook());
}

TEST_F(CommandLineProgram, WithoutAStoredStampOnlyTheStampDiffers) {
    storeList(tests::realisticRows());
    const QByteArray stored = core::readAll(store());
    // The stamp shows whole seconds, so the range is widened by one second at each end to be sure
    // of containing the moment the program took.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const Finished finished = run({QStringLiteral("--export"), path(QStringLiteral("list.xls"))});
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    ASSERT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    EXPECT_EQ(core::readAll(store()), stored) << "no stamp is stored";

    // The stamp is the time of the export, as the generation run shows it.
    const QByteArray exported = core::readAll(path(QStringLiteral("list.xls")));
    const QString stamp = cellText(workbook::xls::readWorkbook(exported).sheets.at(0), 1, 8);
    bool isTheRunsTime = false;
    // Formats each second of the range and looks for the text in the sheet. A run from 10:00:05 to
    // 10:00:07 tries 10:00:04 up to 10:00:08. Comparing texts avoids having to parse the stamp
    // back into a time.
    for (QDateTime moment = before; moment <= after && !isTheRunsTime; moment = moment.addSecs(1))
        isTheRunsTime = phonelist::lastUpdatedText(moment) == stamp;
    EXPECT_TRUE(isTheRunsTime) << stamp.toStdString();

    // With that stamp, the generation run saves the same bytes.
    m_environment.store().saveSetting(QStringLiteral("Last Updated"), stamp);
    EXPECT_EQ(exported, generatedWorkbook());
}

TEST_F(CommandLineProgram, PdfIsOneLandscapeA4PageOfTheList) {
    storeList(tests::realisticRows());
    const Finished finished = run({QStringLiteral("--export"), QStringLiteral("list.pdf")});
    ASSERT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    // Its forty rows, some of them very tall, print too small to read on one page: said in
    // one line, and the page is written all the same.
    EXPECT_TRUE(finished.err.contains(QRegularExpression(
        QStringLiteral("^brindlemark: warning: On one page the list's 10 pt text prints at "
                       "[0-5]\\.\\d pt, too small to read\\. [^\\n]*\"Pages\"[^\\n]*\n$"))))
        << finished.err.toStdString();
    const QString file = path(QStringLiteral("list.pdf"));
    // A PDF file begins with this marker, which can be checked without any outside tool; the page
    // count and size below need pdfinfo.
    EXPECT_EQ(core::readAll(file).left(5), QByteArray("%PDF-"));
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo is missing; scripts/setup.sh installs poppler-utils";
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    ASSERT_TRUE(info.waitForFinished(30000));
    ASSERT_EQ(info.exitCode(), 0);
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // (?m) lets ^ and $ match at each line of the output, so the count must be exactly 1 and not
    // merely start with it, as 12 would.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(?m)^Pages:\\s+1$"))))
        << text.toStdString();
    // Landscape A4 is 297 by 210 mm, which is 841.89 by 595.28 points at 72 to the inch. The
    // pattern accepts 841 or 842 with any decimals, so rounding does not matter.
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("(?m)^Page size:\\s+84[12]\\.?\\d* x 595"))))
        << text.toStdString();
}

TEST_F(CommandLineProgram, PaperOptionsOverrideTheStoredChoiceForOneRun) {
    storeList(tests::realisticRows());
    // Differs from the layout given on the command line, so the result shows which of the two was
    // used.
    m_environment.store().saveSetting(QStringLiteral("PaperLayout"), QStringLiteral("directory"));
    const QByteArray stored = core::readAll(store());
    const Finished finished =
        run({QStringLiteral("--export"), QStringLiteral("list.pdf"), QStringLiteral("--layout"),
             QStringLiteral("pages"), QStringLiteral("--paper"), QStringLiteral("letter")});
    ASSERT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    EXPECT_EQ(finished.err, QString()) << "pages print at full size: nothing to warn of";
    // The options hold for this run only: the stored layout is still "directory" afterwards.
    EXPECT_EQ(core::readAll(store()), stored);
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo is missing; scripts/setup.sh installs poppler-utils";
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path(QStringLiteral("list.pdf"))});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("(?m)^Pages:\\s+(\\d+)$")).match(text);
    // If pdfinfo's output has no such line, the captured text is empty and converts to 0, which
    // fails the check as well.
    EXPECT_GE(pages.captured(1).toInt(), 2) << text.toStdString();
    // Landscape letter paper is 11 by 8.5 inches, 792 by 612 points.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(?m)^Page size:\\s+792 x 612"))))
        << text.toStdString();
}

TEST_F(CommandLineProgram, ReplacesAnExistingFileAsAWhole) {
    storeList(tests::emptyRows(2));
    const QString file = path(QStringLiteral("list.pdf"));
    // Text that is clearly no PDF, so the marker checked below can only come from the new export.
    core::writeReplacing(file, "an older export", 0644);
    const Finished finished = run({QStringLiteral("--export"), file});
    ASSERT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    EXPECT_EQ(core::readAll(file).left(5), QByteArray("%PDF-"));
    EXPECT_EQ(entriesOf(m_out.path()), QStringList(QStringLiteral("list.pdf")));
}

TEST_F(CommandLineProgram, RunsBesideAnOpenWindowsLock) {
    storeList(tests::realisticRows());
    core::SingleInstance window; // the lock an open window holds
    ASSERT_TRUE(window.acquire(store()));
    const QString lock = QFileInfo(store()).absolutePath() + QStringLiteral("/Brindlemark.lock");
    // The content is kept to compare later, since a run that took the lock over would write its
    // own details into the file.
    const QByteArray held = core::readAll(lock);

    const Finished finished = run({QStringLiteral("--export"), QStringLiteral("list.xls")});
    EXPECT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("list.xls"))));
    EXPECT_EQ(core::readAll(lock), held) << "the window's lock is left alone";
    // A second lock object stands for another program: it must fail to acquire while the first one
    // is held, which shows that the run has not released or replaced the lock.
    EXPECT_FALSE(core::SingleInstance().acquire(store())) << "the window still holds its lock";
}

// Without options the windows open; with no display for them the program says so in one line
// and exits with 1 before it takes the one-instance lock or reads the store.
TEST_F(CommandLineProgram, WithoutADisplayTheWindowsNameTheOptionsThatNeedNone) {
    storeList(tests::emptyRows(2));
    const QByteArray stored = core::readAll(store());
    const QString lock = QFileInfo(store()).absolutePath() + QStringLiteral("/Brindlemark.lock");
    // Named, but no server can be reached under the name, as with one that has gone away.
    QProcessEnvironment unreachable;
    unreachable.insert(QStringLiteral("DISPLAY"), QStringLiteral(":no-server-here"));
    QProcessEnvironment x11Chosen;
    x11Chosen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Each case gives the program's arguments, the variables added after run() has removed the
    // display settings, and a part of the expected message. Empty variables therefore mean that no
    // display is named at all.
    const struct {
        const char* name;
        QStringList arguments;
        QProcessEnvironment environment;
        const char* said;
    } cases[] = {
        {"no DISPLAY", {}, {}, "no display was found for the window (DISPLAY is not set)"},
        {"X11 chosen by QT_QPA_PLATFORM", {}, x11Chosen, "(DISPLAY is not set)"},
        {"X11 chosen by -platform", {"-platform", "xcb"}, {}, "(DISPLAY is not set)"},
        {"a display that cannot be opened", {}, unreachable,
         "the display \":no-server-here\" could not be opened for the window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Finished finished = run(c.arguments, c.environment);
        expectOneLineFailure(finished, 1, QString::fromUtf8(c.said));
        EXPECT_TRUE(finished.err.contains(QStringLiteral("--export")));
        EXPECT_TRUE(finished.err.contains(QStringLiteral("--help")));
        // Qt's own message for a platform plugin that cannot start suggests reinstalling the
        // application, which would not help here; the program's line must take its place.
        EXPECT_FALSE(finished.err.contains(QStringLiteral("Reinstalling")));
        EXPECT_EQ(core::readAll(store()), stored);
        EXPECT_FALSE(QFile::exists(lock));
    }
}

// A store that cannot be read is no empty list: an empty sheet would pass for the list.
TEST_F(CommandLineProgram, AStoreThatCannotBeReadFailsWithOneLineNamingItAndIsLeftAlone) {
    // Puts a folder where the store file should be. Unlike a file without read permission, this
    // cannot be read as a file even by the superuser, so the test gives the same result for any
    // user. The entry inside shows afterwards whether the folder was left alone.
    QDir().mkpath(store() + QStringLiteral("/inside"));
    const Finished finished = run({QStringLiteral("--export"), QStringLiteral("list.xls")});
    EXPECT_EQ(finished.exitCode, 1);
    EXPECT_EQ(finished.err.count('\n'), 1) << finished.err.toStdString();
    EXPECT_TRUE(finished.err.contains(store())) << finished.err.toStdString();
    EXPECT_TRUE(finished.err.contains(QStringLiteral("it is a folder")))
        << finished.err.toStdString();
    EXPECT_TRUE(entriesOf(m_out.path()).isEmpty());
    EXPECT_EQ(entriesOf(store()), QStringList{QStringLiteral("inside")});
}

// One row of the failure table. In these cases status 1 goes with a file or folder that cannot be
// used, and status 2 with a command line that is refused for its options or arguments.
struct FailureCase {
    const char* name;
    QStringList arguments; // "@" stands for the output folder
    const char* existing;  // the file named last, made read-only beforehand, or null
    int status;
    const char* message; // a part of the one line
};

// The test framework finds this by the type of its argument, so it must stay in the type's
// namespace. Without it, a failed case would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineFailure : public CommandLineProgram,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CommandLineFailure, ExitsNonZeroWithOneLineAndLeavesNoFile) {
    const FailureCase& c = GetParam();
    storeList(tests::emptyRows(2));
    QStringList arguments;
    // "@/list.xls" becomes the full path of list.xls in this test's output folder, which is not
    // known when the table is built.
    for (const QString& argument : c.arguments)
        arguments.append(QString(argument).replace(QLatin1Char('@'), m_out.path()));
    // The file is made from the last argument, so a case that sets existing has to put its target
    // at the end.
    if (c.existing) {
        core::writeReplacing(arguments.last(), c.existing);
        ASSERT_TRUE(QFile::setPermissions(arguments.last(),
                                          QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }
    // Taken after the read-only file is made, so that file belongs to the expected contents and
    // any other entry counts as a leftover.
    const QStringList before = entriesOf(m_out.path());
    const QByteArray stored = core::readAll(store());

    const Finished finished = run(arguments);
    expectOneLineFailure(finished, c.status, QString::fromUtf8(c.message));
    EXPECT_EQ(entriesOf(m_out.path()), before);
    if (c.existing) {
        // The old content must survive, which shows that the target was refused before anything
        // was written to it.
        EXPECT_EQ(core::readAll(arguments.last()), QByteArray(c.existing));
    }
    EXPECT_EQ(core::readAll(store()), stored);
}

// The function at the end turns each case's name into a part of the test's name, where the
// framework accepts only letters, digits and underscores; hence names such as readOnlyPdf. Two
// cases must not share a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFailure,
    ::testing::Values(
        FailureCase{"unknownExtension", {"--export", "@/list.txt"}, nullptr, 1,
                    "must end in .xls, .xlsx, .ods or .pdf"},
        FailureCase{"macroWorkbook", {"--export", "@/list.xlsm"}, nullptr, 1,
                    "must end in .xls, .xlsx, .ods or .pdf"},
        FailureCase{
            "missingFolder", {"--export", "@/no/such/list.xls"}, nullptr, 1, "does not exist"},
        FailureCase{"readOnlyWorkbook", {"--export", "@/old.xls"}, "old workbook", 1, "read-only"},
        FailureCase{"readOnlyPdf", {"--export", "@/old.pdf"}, "old pdf", 1, "read-only"},
        FailureCase{"missingAddressBook",
                    {"--from", "@/none.vcf", "--export", "@/list.xls"},
                    nullptr,
                    1,
                    "none.vcf"},
        FailureCase{
            "fromWithoutExport", {"--from", "@/none.vcf"}, nullptr, 2, "--from needs --export"},
        FailureCase{"unknownOption",
                    {"--frobnicate", "--export", "@/list.xls"},
                    nullptr,
                    2,
                    "Unknown option 'frobnicate'"},
        FailureCase{"strayArgument", {"@/list.xls"}, nullptr, 2, "Unexpected argument"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineProgram, AReadOnlyTargetIsRefusedEvenForTheSuperuser) {
    // The permission bits decide, not whether the writer could override them.
    storeList(tests::emptyRows(1));
    const QString file = path(QStringLiteral("kept.xls"));
    core::writeReplacing(file, "kept");
    // The owner may read the file and nobody may write to it. The superuser could still open it
    // for writing, so the program has to look at the permission bits instead of just trying.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    const Finished finished = run({QStringLiteral("--export"), file});
    expectOneLineFailure(finished, 1, QStringLiteral("read-only"));
    EXPECT_EQ(core::readAll(file), QByteArray("kept"));
    // Qt also reports what the current user may do, in the bits 0x0700, and that depends on who
    // runs the test. The mask drops them and keeps the bits of owner, group and others, so exactly
    // ReadOwner must remain.
    const QFileDevice::Permissions modeBits(0x7077);
    EXPECT_EQ(QFileInfo(file).permissions() & modeBits, QFileDevice::ReadOwner)
        << "the file keeps its mode";
}

struct AddressBookCase {
    const char* name;
    const char* file;
    QByteArray content;
    QList<QStringList> rows; // as the sheet shows them
};

void PrintTo(const AddressBookCase& c, std::ostream* os) {
    *os << c.name;
}

class FromAddressBook : public CommandLineProgram,
                        public ::testing::WithParamInterface<AddressBookCase> {};

TEST_P(FromAddressBook, BuildsTheSheetFromTheFileAndLeavesTheStoreAlone) {
    const AddressBookCase& c = GetParam();
    // The store holds a different contact, so a sheet built from the store instead of the file
    // would not match the expected rows.
    storeList({tests::awkwardRow()});
    phonelist::saveSheetTitle(m_environment.store(), QStringLiteral("Harbour Rowing Club"));
    const QByteArray stored = core::readAll(store());
    const QDateTime storedTime = QFileInfo(store()).lastModified();

    // Named without an extension that gives the format away: the content tells it.
    const QString input = path(QString::fromUtf8(c.file));
    core::writeReplacing(input, c.content);
    // A fixed time in the past, so the stamp checked at the end cannot be confused with the time
    // of the run.
    const QDateTime changed(QDate(2024, 3, 9), QTime(14, 5, 30));
    QFile inputFile(input);
    ASSERT_TRUE(inputFile.open(QIODevice::ReadWrite));
    // Set after the content is written, because writing would move the time again. Qt needs the
    // file open for this, and it is closed before the program reads it.
    ASSERT_TRUE(inputFile.setFileTime(changed, QFileDevice::FileModificationTime));
    inputFile.close();

    const Finished finished = run(
        {QStringLiteral("--from"), input, QStringLiteral("--export"), QStringLiteral("out.xls")});
    ASSERT_EQ(finished.exitCode, 0) << finished.err.toStdString();
    EXPECT_EQ(finished.err, QString());
    EXPECT_EQ(core::readAll(store()), stored);
    EXPECT_EQ(QFileInfo(store()).lastModified(), storedTime);

    const workbook::WorksheetData sheet = sheetOf(path(QStringLiteral("out.xls")));
    EXPECT_EQ(contactRows(sheet), c.rows);
    // Only the contacts come from the file; the title still comes from the store.
    EXPECT_EQ(cellText(sheet, 1, 1), QStringLiteral("Harbour Rowing Club")) << "the stored title";
    EXPECT_EQ(cellText(sheet, 1, 8), phonelist::lastUpdatedText(changed))
        << "stamped with the file's last change";
}

// The expected rows fix how each format is read. In vCard, the quoted-printable M=C3=BCller gives
// Müller, ";ext=12" in a tel: value gives " ext. 12", and a number labelled HomeFAX is left out.
// In CSV, "O""Neill" gives O"Neill, a line break inside quotes stays in the cell, and a record of
// only commas gives no row. Where the formatted address is empty, its parts are joined: 12 Quay
// Street, Portsmouth, PO1 2AB. The number =1+1 must stay a text and not turn into a formula.
INSTANTIATE_TEST_SUITE_P(
    Cases, FromAddressBook,
    ::testing::Values(
        AddressBookCase{"vCard",
                        "contacts.dat",
                        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Okafor;Ada;;;\r\nFN:Ada Okafor\r\n"
                        "RELATED;TYPE=spouse;VALUE=text:Ben\r\n"
                        "ADR;TYPE=home:;;12 Quay Street;Portsmouth;;PO1 2AB;\r\n"
                        "TEL;TYPE=home:0123 456\r\nTEL;TYPE=cell:+44 7700 900123\r\n"
                        "EMAIL:ada@example.org\r\nEND:VCARD\r\n"
                        "BEGIN:VCARD\r\nVERSION:2.1\r\n"
                        "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen\r\n"
                        "TEL;WORK;VOICE:=1+1\r\nEND:VCARD\r\n",
                        {{"Okafor", "Ada", "Ben", "12 Quay Street, Portsmouth, PO1 2AB", "0123 456",
                          "", "+44 7700 900123", "ada@example.org"},
                         {"Müller", "Jürgen", "", "", "", "=1+1", "", ""}}},
        AddressBookCase{
            "csv",
            "contacts.txt",
            "First Name,Last Name,Mobile Phone,E-mail Address,Home Address\r\n"
            "Ada,Okafor,+44 7700 900123,ada@example.org,\"12 Quay Street, Portsmouth\"\r\n"
            "Jürgen,Müller,,,\"Line one\nline two\"\r\n"
            ",,,,\r\n"
            "Chloé,\"O\"\"Neill\",0044 12/05,,\r\n",
            {{"Okafor", "Ada", "", "12 Quay Street, Portsmouth", "", "", "+44 7700 900123",
              "ada@example.org"},
             {"Müller", "Jürgen", "", "Line one\nline two", "", "", "", ""},
             {"O\"Neill", "Chloé", "", "", "", "", "0044 12/05", ""}}},
        AddressBookCase{
            "webmailCsv",
            "webmail.csv",
            "Name,Given Name,Family Name,Organization 1 - Name,Organization Name,"
            "E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Label,"
            "Phone 2 - Value,Address 1 - Type,Address 1 - Formatted,Address 1 - Street,"
            "Address 1 - City,Address 1 - Postal Code,Relation 1 - Type,Relation 1 - Value,"
            "Relation 2 - Label,Relation 2 - Value\r\n"
            "Ada Okafor,Ada,Okafor,,,* Home,ada@example.org,Main,0123 456,Mobile,+44 7700,"
            "Home,,12 Quay Street,Portsmouth,PO1 2AB,Spouse,Ben,Child,Cleo\r\n"
            ",,,,Harbour Rowing Club,,,Work,023 9200,,,,,,,,,,,\r\n",
            {{"Okafor", "Ada", "Ben, Cleo", "12 Quay Street, Portsmouth, PO1 2AB", "0123 456", "",
              "+44 7700", "ada@example.org"},
             {"Harbour Rowing Club", "", "", "", "", "023 9200", "", ""}}},
        AddressBookCase{"desktopCsv",
                        "desktop.csv",
                        "First Name,Last Name,Home Address,Home City,Home ZipCode,Home Country,"
                        "Mobile,Email Address\r\n"
                        "Ada,Okafor,12 Quay Street,Portsmouth,PO1 2AB,UK,+44 7700,ada@x\r",
                        {{"Okafor", "Ada", "", "12 Quay Street, Portsmouth, PO1 2AB, UK", "", "",
                          "+44 7700", "ada@x"}}},
        AddressBookCase{
            "addressBookVCards",
            "cards.vcf",
            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Okafor;Ada;;;\r\n"
            "item1.TEL;type=pref:+44 7700\r\nitem1.X-ABLabel:_$!<Mobile>!$_\r\n"
            "item2.TEL:0123\r\nitem2.X-ABLabel:_$!<HomeFAX>!$_\r\n"
            "item3.X-ABRELATEDNAMES:Ben\r\nitem3.X-ABLabel:_$!<Spouse>!$_\r\nEND:VCARD\r\n"
            "\xef\xbb\xbf"
            "BEGIN:VCARD\r\nVERSION:4.0\r\nORG:Harbour Rowing Club;Boats\r\n"
            "TEL;VALUE=uri;TYPE=work:tel:+44-23-9200;ext=12\r\nEND:VCARD\r\n"
            "BEGIN:VCARD\rVERSION:2.1\rN;CHARSET=UTF-8;QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen\r"
            "X-EVOLUTION-SPOUSE:Eva\rX-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Tom;3\r"
            "ADR;HOME;ENCODING=QUOTED-PRINTABLE:;;1 Main St=0D=0AFlat 2;Town;;;\rEND:VCARD\r",
            {{"Okafor", "Ada", "Ben", "", "", "", "+44 7700", ""},
             {"Harbour Rowing Club", "", "", "", "", "+44-23-9200 ext. 12", "", ""},
             {"Müller", "Jürgen", "Eva, Tom", "1 Main St\nFlat 2, Town", "", "", "", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandLineProgram, MoreContactsThanASheetHoldsAreRefusedBeforeAnySheetIsBuilt) {
    storeList(tests::emptyRows(1));
    const QString input = path(QStringLiteral("many.csv"));
    QByteArray content = "Last Name,First Name\n";
    // Counts from 0 up to and including kMaxRows, which makes one contact too many.
    for (int i = 0; i <= phonelist::kMaxRows; ++i)
        content += "Name" + QByteArray::number(i) + ",x\n";
    core::writeReplacing(input, content);
    const Finished finished = run({QStringLiteral("--from"), input, QStringLiteral("--export"),
                                   path(QStringLiteral("out.xls"))});
    expectOneLineFailure(finished, 1,
                         QStringLiteral("more than 65,532 contacts, the most a sheet can hold"));
    EXPECT_TRUE(finished.err.contains(QStringLiteral("line 65534"))) << finished.err.toStdString();
    EXPECT_EQ(entriesOf(m_out.path()), QStringList(QStringLiteral("many.csv")));
}

TEST_F(CommandLineProgram, APipeOrADeviceIsRefusedAtOnce) {
    storeList(tests::emptyRows(1));
    const QString pipe = path(QStringLiteral("contacts.vcf"));
    // Nothing ever opens the pipe for writing, so a program that simply opened it to read would
    // wait until run() gives up after 60 seconds. /dev/zero is the opposite case: its data has no
    // end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const auto& [input, kind] :
         {std::pair{pipe, QStringLiteral("a named pipe")},
          std::pair{QStringLiteral("/dev/zero"), QStringLiteral("a device")}}) {
        const Finished finished = run({QStringLiteral("--from"), input, QStringLiteral("--export"),
                                       path(QStringLiteral("out.xls"))});
        // %1 takes the path and %2 the kind, so the whole phrase is checked, for example
        // "/dev/zero": it is a device, with the path in quotes.
        expectOneLineFailure(finished, 1, QStringLiteral("\"%1\": it is %2").arg(input, kind));
        EXPECT_EQ(entriesOf(m_out.path()), QStringList(QStringLiteral("contacts.vcf")));
    }
}

// The sheet as .xlsx and .ods, and read back from either by --from: the rows of the stored
// list, exactly, with no display and nothing else in the folder.
TEST_F(CommandLineProgram, NewerWorkbooksAreWrittenAndReadBackByFrom) {
    // Chosen for what a file format can easily lose: a space at the end or the start, two spaces
    // in a row, a tab, a line break, and a contact with every field empty, which must come back as
    // a row of its own.
    const std::vector<Row> rows = {tests::awkwardRow(),
                                   tests::emptyRows(1).front(),
                                   {QStringLiteral("Anne "), QStringLiteral(" 555-0199"),
                                    QStringLiteral("a  b\tc"), QStringLiteral("Flat 2\nRose Court"),
                                    QString(), QString(), QString(), QString()}};
    storeList(rows);
    QList<QStringList> expected;
    // The expected texts are worked out from the rows themselves rather than from the exported
    // file, so an error made both in writing and in reading back would still show.
    for (const Row& row : rows) {
        QStringList texts;
        for (const phonelist::FieldValue& field : row)
            texts.append(tests::expectedText(field));
        expected.append(texts);
    }
    for (const char* name : {"list.xlsx", "list.ods"}) {
        SCOPED_TRACE(name);
        const QString file = QString::fromLatin1(name);
        const Finished exported = run({QStringLiteral("--export"), file});
        ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
        EXPECT_EQ(exported.err, QString());
        // Both formats are ZIP packages, and this is the marker a ZIP file begins with.
        EXPECT_EQ(core::readAll(path(file)).left(4), QByteArray("PK\x03\x04"));
        // Reads the file just written and exports it as .xls, the format that sheetOf() can open.
        // The second turn replaces the out.xls of the first.
        const Finished read = run({QStringLiteral("--from"), path(file), QStringLiteral("--export"),
                                   QStringLiteral("out.xls")});
        ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
        EXPECT_EQ(contactRows(sheetOf(path(QStringLiteral("out.xls")))), expected);
    }
    // In the sorted order of entriesOf(): both workbooks and the one .xls that the two turns
    // share.
    EXPECT_EQ(entriesOf(m_out.path()), (QStringList{QStringLiteral("list.ods"),
                                                    QStringLiteral("list.xlsx"),
                                                    QStringLiteral("out.xls")}));
}

TEST_F(CommandLineProgram, AnUnreadableAddressBookNamesItsFileAndLineAndWritesNothing) {
    storeList(tests::emptyRows(1));
    const QString input = path(QStringLiteral("broken.vcf"));
    // The card is never closed with END:VCARD, so the file ends in the middle of a contact. It
    // must be refused as a whole, not exported with the half-read contact.
    core::writeReplacing(input, "BEGIN:VCARD\nVERSION:3.0\nN:Okafor;Ada\n");
    const QByteArray stored = core::readAll(store());
    const Finished finished = run({QStringLiteral("--from"), input, QStringLiteral("--export"),
                                   path(QStringLiteral("out.pdf"))});
    expectOneLineFailure(finished, 1, input);
    EXPECT_TRUE(finished.err.contains(QStringLiteral("line "))) << finished.err.toStdString();
    // Only the input is left: no PDF was begun, not even an empty one.
    EXPECT_EQ(entriesOf(m_out.path()), QStringList(QStringLiteral("broken.vcf")));
    EXPECT_EQ(core::readAll(store()), stored);
}

} // namespace
