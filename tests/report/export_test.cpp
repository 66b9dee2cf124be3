/*
 * Exercises exporting the phone list to a file and compares the result with the workbook a
 * generation run saves. Tests typically install rows in m_list, collect them with storedContent,
 * pass them to exportSheet and read the file back; an empty string from exportSheet means success,
 * anything else is the error text. The Export fixture adds an output folder to the generation
 * run's fixture. Many tests also check what must stay untouched: the settings file, the table's
 * position, neighbouring files and the count of live engine instances.
 */
#include "core/SafeFile.h"
#include "core/Services.h"
#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/PhoneListStore.h"
#include "phonelist/store/SheetTitle.h"
#include "report/files/SheetExport.h"
#include "report/sheet/PhoneListReport.h"
#include "report/sheet/SheetBuilder.h"
#include "report/sheet/SheetSnapshot.h"
#include "report/sheet/WorkbookNameDraw.h"
#include "tests/report/GenerationRunTest.h"
#include "tests/report/PhoneListSheetCheck.h"
#include "tests/support/PhoneListFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Workbook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace {
using tests::Row;

const QString kStamp = QStringLiteral("11/22/2014 6:31:33 PM");

// Lists hidden and system entries too, so a leftover temporary file or a dangling link is noticed.
// The fixed sort order lets two listings be compared directly.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Takes 0-based indices: (1, 1) is the title in B2 and (1, 8) the stamp in I2. A missing cell
// reads as empty text.
QString cellText(const workbook::WorksheetData& sheet, int row, int column) {
    const auto cells = sheet.cells.find(row);
    if (cells == sheet.cells.end())
        return {};
    const auto cell = cells->second.find(column);
    return cell == cells->second.end() ? QString() : cell->second.text;
}

class Export : public tests::GenerationRunTest {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without its output
    // folder.
    void SetUp() override { ASSERT_TRUE(m_out.isValid()); }

    QString path(const QString& name) const { return m_out.filePath(name); }

    // The working workbook a generation run saves for the rows installed now.
    QByteArray generatedWorkbook() {
        report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front().text.toStdString();
        // The run hands the path of its workbook to the preview window, which is where the test
        // picks it up. The file is deleted once its bytes are read.
        const QString file = m_windows.preview().excelFile();
        const QByteArray bytes = core::readAll(file);
        QFile::remove(file);
        return bytes;
    }

    // Uses a default engine of its own, so a fault plan given to m_engine does not affect reading
    // back. The sheet is returned by value and stays valid after the reader is gone. Item counts
    // from 1, sheets from 0.
    workbook::WorksheetData reread(const QString& file) {
        const std::shared_ptr<workbook::Application> reader =
            report::openInNewInstance(workbook::Engine(), file);
        return reader->Workbooks().Item(1)->data().sheets.at(0);
    }

    QTemporaryDir m_out;
};

TEST_F(Export, WorkbookEqualsTheGenerationRunsByteForByte) {
    // Stamp and title are stored first so that the run and the export take the same texts; a byte
    // comparison would otherwise fail on the stamp.
    m_environment.store().saveSetting(QStringLiteral("Last Updated"), kStamp);
    phonelist::saveSheetTitle(m_environment.store(), QStringLiteral("Harbour Rowing Club"));
    const std::vector<Row> rows = tests::realisticRows();
    tests::installTable(m_list, rows);
    const QByteArray generated = generatedWorkbook();

    const QString file = path(QStringLiteral("list.xls"));
    EXPECT_EQ(
        report::exportSheet(m_engine, report::storedContent(m_environment.store(), m_list), file),
        QString());
    EXPECT_EQ(core::readAll(file), generated);
    // Equal bytes alone would also result if both paths ignored the stored title, so the title is
    // read back as well.
    EXPECT_EQ(cellText(reread(file), 1, 1), QStringLiteral("Harbour Rowing Club"));
}

TEST_F(Export, WithoutAStoredStampOnlyTheStampDiffers) {
    tests::installTable(m_list, tests::emptyRows(3));
    const QByteArray generated = generatedWorkbook();
    const QString generatedFile = path(QStringLiteral("generated.xls"));
    // generatedWorkbook has deleted its file, so the bytes are written out again for reread to
    // open.
    core::writeReplacing(generatedFile, generated);
    const QString generatedStamp = cellText(reread(generatedFile), 1, 8);
    ASSERT_FALSE(generatedStamp.isEmpty());

    report::SheetContent content = report::storedContent(m_environment.store(), m_list);
    EXPECT_FALSE(content.lastUpdated.isEmpty());
    // With no stored stamp, the two paths may arrive at different ones. Putting the run's stamp
    // into the content removes that difference, and the byte comparison then shows there is no
    // other.
    content.lastUpdated = generatedStamp;
    const QString file = path(QStringLiteral("list.xls"));
    EXPECT_EQ(report::exportSheet(m_engine, content, file), QString());
    EXPECT_EQ(core::readAll(file), generated);
}

TEST_F(Export, StoredContentReadsTheStoreAndNeverWritesIt) {
    m_environment.store().saveSetting(QStringLiteral("Last Updated"), kStamp);
    tests::installTable(m_list, {tests::awkwardRow()});
    // Taken after the setup has saved its stamp, so a later change to the settings file could come
    // only from reading the content or exporting it.
    const QByteArray store = core::readAll(m_environment.settingsFile());

    const report::SheetContent content = report::storedContent(m_environment.store(), m_list);
    EXPECT_EQ(content.title, phonelist::defaultSheetTitle());
    EXPECT_EQ(content.lastUpdated, kStamp);
    ASSERT_EQ(content.rows.size(), 1u);
    EXPECT_EQ(content.rows[0], tests::plainRows({tests::awkwardRow()})[0]);
    EXPECT_EQ(report::exportSheet(m_engine, content, path(QStringLiteral("a.xls"))), QString());
    EXPECT_EQ(report::exportSheet(m_engine, content, path(QStringLiteral("a.pdf"))), QString());
    EXPECT_EQ(core::readAll(m_environment.settingsFile()), store);
}

// An edit's stamp is noted before the background write stores it: a sheet printed meanwhile
// shows it, as the generation run's does.
TEST_F(Export, StoredContentTakesTheStampAnEditNotedOverTheStoredOne) {
    m_environment.store().saveSetting(QStringLiteral("Last Updated"), kStamp);
    tests::installTable(m_list, tests::emptyRows(2));
    const QDateTime edited(QDate(2026, 3, 4), QTime(9, 15, 30));
    phonelist::stampLastUpdated(m_environment.store(), m_list, edited);

    EXPECT_EQ(report::storedContent(m_environment.store(), m_list).lastUpdated,
              phonelist::lastUpdatedText(edited));
    // The setting still holds the old stamp, so the newer text above was not read from it.
    EXPECT_EQ(m_environment.store().getSetting(QStringLiteral("Last Updated")), kStamp);
}

TEST_F(Export, EveryFormatLeavesTheFoldersEmptyAndTheTableWhereItWas) {
    tests::installTable(m_list, tests::realisticRows());
    // Puts the table on a chosen record, so that an export which walks the table without returning
    // is caught by the position check at the end.
    m_list.table().Move(3);
    const report::SheetContent content = report::storedContent(m_environment.store(), m_list);
    // Capitals in two of the endings show that the format is chosen without regard to case.
    for (const QString& name : {QStringLiteral("list.xls"), QStringLiteral("list.PDF"),
                                QStringLiteral("list.XLSX"), QStringLiteral("list.ods")}) {
        EXPECT_EQ(report::exportSheet(m_engine, content, path(name)), QString())
            << name.toStdString();
        EXPECT_TRUE(m_temp.entries().isEmpty()) << m_temp.entries().join(' ').toStdString();
    }
    EXPECT_EQ(core::readAll(path(QStringLiteral("list.PDF"))).left(5), QByteArray("%PDF-"));
    // Both formats are ZIP packages, so both files start with the ZIP signature.
    for (const QString& name : {QStringLiteral("list.XLSX"), QStringLiteral("list.ods")})
        EXPECT_EQ(core::readAll(path(name)).left(4), QByteArray("PK\x03\x04"));
    // The sort is case-sensitive and puts capitals first, hence PDF and XLSX before ods and xls.
    EXPECT_EQ(entriesOf(m_out.path()),
              QStringList({QStringLiteral("list.PDF"), QStringLiteral("list.XLSX"),
                           QStringLiteral("list.ods"), QStringLiteral("list.xls")}));
    EXPECT_EQ(m_list.table().CurrentPosition(), 3);
    EXPECT_EQ(m_engine.liveInstances(), 0);
}

TEST_F(Export, ReplacesAnExistingFileAsAWholeKeepingItsPermissions) {
    const QString file = path(QStringLiteral("list.xls"));
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a lost mode
    // would be visible.
    core::writeReplacing(file, "old", 0640);
    EXPECT_EQ(
        report::exportSheet(m_engine, report::SheetContent{{}, QStringLiteral("T"), kStamp}, file),
        QString());
    EXPECT_EQ(cellText(reread(file), 1, 1), QStringLiteral("T"));
    // Qt keeps the owner flags in 0x7000 and repeats them for the current user in 0x0700. The mask
    // drops the former, so mode 0640 appears as 0x0640.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup);
    EXPECT_EQ(entriesOf(m_out.path()), QStringList(QStringLiteral("list.xls")));
}

TEST_F(Export, ReplacesAPlantedLinkWithoutFollowingIt) {
    const QString victim = path(QStringLiteral("victim.txt"));
    core::writeReplacing(victim, "keep me");
    const QString file = path(QStringLiteral("list.pdf"));
    // The export target is now a symbolic link to the victim; opening that path for writing would
    // overwrite the victim's content.
    ASSERT_TRUE(QFile::link(victim, file));
    EXPECT_EQ(
        report::exportSheet(m_engine, report::SheetContent{{}, QStringLiteral("T"), kStamp}, file),
        QString());
    EXPECT_EQ(core::readAll(victim), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(file).isSymLink());
    EXPECT_EQ(core::readAll(file).left(5), QByteArray("%PDF-"));
}

// A link to a set-user-ID program is replaced by a plain file: neither the program nor its
// mode bits pass to what is written, and the program stays as it was.
TEST_F(Export, ALinkToASetUidProgramBecomesAPlainFileAndTheProgramStays) {
    // Makes the mode of a newly created file predictable: 0666 without the bits of 022 is 0644,
    // whatever umask the test was started with.
    const mode_t savedUmask = ::umask(022);
    const QString program = path(QStringLiteral("program"));
    core::writeReplacing(program, "#!/bin/sh\n");
    // The mode is set after the content is written, because a write can clear the set-user-ID bit.
    ASSERT_EQ(::chmod(QFile::encodeName(program).constData(), 04755), 0);
    for (const QString& name : {QStringLiteral("list.xls"), QStringLiteral("list.pdf")}) {
        SCOPED_TRACE(name.toStdString());
        const QString file = path(name);
        ASSERT_TRUE(QFile::link(program, file));
        EXPECT_EQ(report::exportSheet(m_engine,
                                      report::SheetContent{{}, QStringLiteral("T"), kStamp}, file),
                  QString());
        struct stat st {};
        // lstat examines the path itself and does not follow a link, so a regular file here proves
        // that the link was replaced. The mask 07777 also covers the set-ID and sticky bits.
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0644u) << std::oct << (st.st_mode & 07777);
        // Written again over the file it is now, it keeps those bits.
        EXPECT_EQ(report::exportSheet(m_engine,
                                      report::SheetContent{{}, QStringLiteral("T"), kStamp}, file),
                  QString());
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(program).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 04755u);
    EXPECT_EQ(core::readAll(program), QByteArray("#!/bin/sh\n"));
    ::umask(savedUmask);
}

// One target that exportSheet must refuse. If existing is set, the test creates the file with that
// content and makes it read-only first.
struct ErrorCase {
    const char* name;
    const char* file;     // in the output folder
    const char* existing; // what is there before, or null
    const char* message;  // a part of the one-line error
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class ExportError : public Export, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ExportError, GivesOneClearLineAndLeavesTheFolderAsItWas) {
    const ErrorCase& c = GetParam();
    const QString file = path(QString::fromUtf8(c.file));
    if (c.existing) {
        core::writeReplacing(file, c.existing);
        // POSIX lets a rename replace a read-only file, so the refusal cannot be left to a failing
        // rename.
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    }
    // Recorded after the existing file is in place, so the later comparison reveals both a lost
    // file and a leftover one.
    const QStringList before = entriesOf(m_out.path());
    tests::installTable(m_list, tests::emptyRows(2));

    const QString error =
        report::exportSheet(m_engine, report::storedContent(m_environment.store(), m_list), file);
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
    EXPECT_TRUE(error.contains(file)) << error.toStdString();
    EXPECT_FALSE(error.contains('\n'));
    EXPECT_EQ(entriesOf(m_out.path()), before);
    if (c.existing) {
        EXPECT_EQ(core::readAll(file), QByteArray(c.existing));
    }
    EXPECT_TRUE(m_temp.entries().isEmpty());
    EXPECT_EQ(m_engine.liveInstances(), 0);
}

// The cases cover unsupported endings, missing folders and read-only targets. In list.pdf.bak the
// supported ending is present but not last, and the name is still refused. The lambda makes the
// case name part of the test name, so names must be unique and contain only characters GoogleTest
// accepts there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportError,
    ::testing::Values(
        ErrorCase{"text", "list.txt", nullptr, "must end in .xls, .xlsx, .ods or .pdf"},
        ErrorCase{"noExtension", "list", nullptr, "must end in .xls, .xlsx, .ods or .pdf"},
        ErrorCase{"macroWorkbook", "list.xlsm", nullptr, "must end in .xls, .xlsx, .ods or .pdf"},
        ErrorCase{"pdfNotLast", "list.pdf.bak", nullptr, "must end in .xls, .xlsx, .ods or .pdf"},
        ErrorCase{"missingFolderXls", "no/such/folder/list.xls", nullptr, "does not exist"},
        ErrorCase{"missingFolderPdf", "no/such/folder/list.pdf", nullptr, "does not exist"},
        ErrorCase{"readOnlyXls", "old.xls", "old workbook", "read-only"},
        ErrorCase{"readOnlyPdf", "old.pdf", "old pdf", "read-only"},
        ErrorCase{"readOnlyXlsx", "old.xlsx", "old workbook", "read-only"},
        ErrorCase{"missingFolderOds", "no/such/folder/list.ods", nullptr, "does not exist"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Export, AFolderOfThatNameIsRefused) {
    // The name has a supported ending, so the refusal must come from what is at the path and not
    // from its extension.
    const QString file = path(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkdir(file));
    const QString error = report::exportSheet(m_engine, report::SheetContent{}, file);
    EXPECT_TRUE(error.contains(QStringLiteral("Is a directory"))) << error.toStdString();
    EXPECT_TRUE(QFileInfo(file).isDir());
    EXPECT_EQ(entriesOf(m_out.path()), QStringList(QStringLiteral("folder.pdf")));
}

TEST_F(Export, AnEngineFailureIsOneLineAndWritesNothing) {
    // Replaces the fixture's engine with one that fails when wrap text is set, which breaks the
    // export in the middle of building the sheet. The error must name that operation, and the
    // instance already started must still be released.
    m_engine =
        workbook::Engine(workbook::FaultPlan().failOperation(workbook::Operation::RangeWrapText));
    tests::installTable(m_list, tests::emptyRows(2));
    const QString error =
        report::exportSheet(m_engine, report::storedContent(m_environment.store(), m_list),
                            path(QStringLiteral("list.xls")));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot export to"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("WrapText"))) << error.toStdString();
    EXPECT_FALSE(error.contains('\n'));
    EXPECT_TRUE(entriesOf(m_out.path()).isEmpty());
    EXPECT_EQ(m_engine.liveInstances(), 0);
}

TEST_F(Export, ABuildUnderWayIsLeftAlone) {
    report::SheetBuilder underWay;
    underWay.start(m_engine);
    workbook::Application& running = underWay.application();
    running.Workbooks().Add();
    // The selected cell and its text mark this instance, so interference from the second build
    // would show in the checks below.
    running.Range(QStringLiteral("D9")).Select();
    running.ActiveCell().SetFormulaR1C1(QStringLiteral("mine"));

    // Uses the same engine while the first build is still open; it must start an instance of its
    // own instead of taking over the running one.
    const report::BuiltSheet other = report::buildSheet(m_engine, report::SheetContent{});
    EXPECT_NE(other.application.get(), &running);
    ASSERT_TRUE(underWay.hasApplication());
    EXPECT_EQ(&underWay.application(), &running);
    EXPECT_FALSE(running.hasQuit());
    EXPECT_EQ(running.Workbooks().Count(), 1);
    EXPECT_EQ(running.ActiveCell().Address(), QStringLiteral("$D$9"));
    EXPECT_EQ(running.ActiveCell().FormulaR1C1(), QStringLiteral("mine"));
}

TEST_F(Export, BuiltSheetOutlivesTheBuildAndHoldsTheContent) {
    const std::vector<Row> rows = tests::realisticRows();
    const report::BuiltSheet built = report::buildSheet(
        m_engine, {tests::plainRows(rows), phonelist::defaultSheetTitle(), kStamp});
    EXPECT_EQ(m_engine.liveInstances(), 1) << "the build let go of its instance";
    // The returned object is the sole owner of the application, so the instance lives exactly as
    // long as the caller keeps it.
    EXPECT_EQ(built.application.use_count(), 1);
    const workbook::WorksheetData& sheet = built.workbook->data().sheets.at(0);
    EXPECT_EQ(built.sheet().Name(), QStringLiteral("Phone List"));
    EXPECT_EQ(cellText(sheet, 1, 8), kStamp);
    EXPECT_EQ(sheet.activeCell, (workbook::CellAddress{5, 1}));
    // Here the whole layout is checked, straight from the model in memory, without a file in
    // between.
    tests::expectPhoneListSheet(sheet, built.workbook->data().formats, rows, kStamp);
}

// The stored title as the sheet's B2 shows it, in the generation run's workbook and its
// preview, and in an export.
struct TitleCase {
    const char* name;
    std::optional<QString> stored; // none: the key is absent
    QString shown;
};

void PrintTo(const TitleCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredTitle : public Export, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(StoredTitle, IsTheSheetsTitleInTheRunAndTheExport) {
    const TitleCase& c = GetParam();
    // In the absent case nothing is saved, so the key does not exist; the empty case does save a
    // value. Both must show the default title.
    if (c.stored)
        phonelist::saveSheetTitle(m_environment.store(), *c.stored);
    tests::installTable(m_list, tests::emptyRows(1));
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);
    ASSERT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front().text.toStdString();
    // Reads the run's workbook before the export writes its own file, so each path is checked
    // against the expected title separately.
    EXPECT_EQ(cellText(reread(m_windows.preview().excelFile()), 1, 1), c.shown);
    EXPECT_FALSE(m_windows.preview().picture->size().isEmpty());

    const QString file = path(QStringLiteral("list.xls"));
    ASSERT_EQ(
        report::exportSheet(m_engine, report::storedContent(m_environment.store(), m_list), file),
        QString());
    EXPECT_EQ(cellText(reread(file), 1, 1), c.shown);
}

// asTyped has blanks at both ends and text that looks like a formula, which must be neither
// trimmed nor evaluated. longest has 32767 characters, the most an Excel cell holds; as é takes
// two bytes in UTF-8, that is 65534 bytes, which would expose a limit counted in bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredTitle,
    ::testing::Values(TitleCase{"absent", std::nullopt, phonelist::defaultSheetTitle()},
                      TitleCase{"empty", QString(), phonelist::defaultSheetTitle()},
                      TitleCase{"custom", QStringLiteral("Harbour Rowing Club"),
                                QStringLiteral("Harbour Rowing Club")},
                      TitleCase{"nonAscii", QStringLiteral("Société Ödön – 東京支部 ☎ 😀"),
                                QStringLiteral("Société Ödön – 東京支部 ☎ 😀")},
                      TitleCase{"asTyped", QStringLiteral("  =1+1, \"quoted\"; a\\b @x  "),
                                QStringLiteral("  =1+1, \"quoted\"; a\\b @x  ")},
                      TitleCase{"longest", QString(32767, QChar(u'é')),
                                QString(32767, QChar(u'é'))}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
