/*
 * Runs the whole generation against recorded windows and a temporary folder, then opens the saved
 * workbook in a new instance and looks at what was kept. The table is installed before generate is
 * called, and the path of the result is taken from the preview or the folder. The engine, the name
 * draw, the windows and the dialogs come from the shared base fixture, while the fixture here
 * holds the reading instance. Besides plain tables the tests cover row heights, names already
 * taken, repeated runs and a picture that cannot be made.
 */
#include "core/Services.h"
#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "report/sheet/PhoneListReport.h"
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
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/Worksheet.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
using tests::Row;

const QString kStamp = QStringLiteral("11/22/2014 6:31:33 PM");
// Zero is left out because the draw yields the digits 1 to 9.
const QRegularExpression kWorkbookName(QStringLiteral("^tavrel[1-9]{8}\\.xls$"));
// The order of window events in a run without errors. The list is compared as a whole, so an extra
// or a moved event fails the test.
const QStringList kHandOver = {"main pointer 11", "main pointer 0", "preview picture",
                               "preview file",    "preview show",   "main hide"};

// The name the next run draws first, with the draw fixed for the test.
QString firstDrawnName(quint64 state, float time) {
    // Repeats the draw of the run: equal state, equal clock and a reseed before each digit. If the
    // run drew in another way, this would no longer be its first name, and the PlantedName tests
    // would plant something the run never meets.
    report::NameDraw draw(state, [time] { return time; });
    QString name = QStringLiteral("tavrel");
    for (int i = 0; i < 8; ++i) {
        draw.reseed();
        name += QString::number(report::NameDraw::digitFrom(draw.next()));
    }
    return name + QStringLiteral(".xls");
}

class Generation : public tests::GenerationRunTest {
protected:
    void SetUp() override {
        m_environment.store().saveSetting(QStringLiteral("Last Updated"), kStamp);
    }

    // The working workbook read back by a new instance.
    std::shared_ptr<workbook::Workbook> reopen(const QString& path) {
        // The instance is kept in a member so that it outlives this call; reopening another file
        // replaces it.
        m_reader = report::openInNewInstance(workbook::Engine(), path);
        return m_reader->Workbooks().Item(1);
    }

    std::shared_ptr<workbook::Application> m_reader;
};

// The rows are given as a plain function pointer, so they are built in the test body and not at
// registration. The lambdas in the list convert to it because they capture nothing.
struct TableCase {
    const char* name;
    std::vector<Row> (*rows)();
};

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class GenerationOfTable : public Generation, public ::testing::WithParamInterface<TableCase> {};

TEST_P(GenerationOfTable, SavesTheSheetAndHandsItToThePreview) {
    const std::vector<Row> rows = GetParam().rows();
    tests::installTable(m_list, rows);
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);

    // The message after << is evaluated when the check fails and not otherwise, so front() is not
    // called on an empty list.
    EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front().text.toStdString();
    EXPECT_EQ(m_windows.events, kHandOver);
    EXPECT_TRUE(m_windows.preview().shown);
    EXPECT_TRUE(m_windows.mainHidden);
    EXPECT_EQ(m_engine.liveInstances(), 0) << "an instance the run started is still held";

    // The folder holds the workbook and nothing else: no picture, no half-written file.
    const QStringList entries = m_temp.entries();
    ASSERT_EQ(entries.size(), 1) << entries.join(' ').toStdString();
    EXPECT_TRUE(kWorkbookName.match(entries[0]).hasMatch()) << entries[0].toStdString();
    const QString path = m_temp.path() + '/' + entries[0];
    EXPECT_EQ(m_windows.preview().excelFile(), path);
    struct stat st {};
    // lstat does not follow links, so a link in place of the workbook would fail the check for a
    // regular file. The mask 0777 keeps the permission bits, and 0600 lets the owner alone read
    // and write.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const workbook::SheetSnapshot& picture = *m_windows.preview().picture;
    ASSERT_FALSE(picture.size().isEmpty());
    EXPECT_GE(picture.size().height(), 60);
    EXPECT_GE(picture.size().width(), 700);

    const std::shared_ptr<workbook::Workbook> book = reopen(path);
    ASSERT_EQ(book->data().sheets.size(), 1u);
    const workbook::WorksheetData& sheet = book->data().sheets[0];
    EXPECT_EQ(sheet.name, QStringLiteral("Phone List"));
    // Rows and columns count from 0, so {5, 1} is B6, and it is selected even when the table is
    // empty.
    EXPECT_EQ(sheet.activeCell, (workbook::CellAddress{5, 1}));
    EXPECT_EQ(sheet.selection, (workbook::CellRange{{5, 1}, {5, 1}}));
    tests::expectPhoneListSheet(sheet, book->data().formats, rows, kStamp);
    // An empty table has no current row, which is given as -1.
    EXPECT_EQ(m_list.table().CurrentPosition(), rows.empty() ? -1 : 0);

    // The preview gets the saved sheet as the renderer shows it, through the picture file.
    EXPECT_TRUE(picture == book->ActiveSheet().UsedRange().CopySnapshot());
}

INSTANTIATE_TEST_SUITE_P(
    Tables, GenerationOfTable,
    ::testing::Values(TableCase{"empty", [] { return std::vector<Row>{}; }},
                      TableCase{"one", [] { return std::vector<Row>{tests::awkwardRow()}; }},
                      TableCase{"thirtyEmpty", [] { return tests::emptyRows(30); }},
                      TableCase{"fortyRealistic", tests::realisticRows}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Generation, RowsAreFittedAsSpreadsheetsFitTheirLines) {
    const auto cases = tests::lineCountRows();
    std::vector<Row> rows;
    for (const auto& [row, points] : cases)
        rows.push_back(row);
    tests::installTable(m_list, rows);
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);
    ASSERT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front().text.toStdString();
    const std::shared_ptr<workbook::Workbook> book = reopen(m_windows.preview().excelFile());
    const workbook::WorksheetData& sheet = book->data().sheets[0];
    for (size_t i = 0; i < cases.size(); ++i) {
        // Case i is at index i + 4, spreadsheet row i + 5, below the four fixed rows. The height
        // may exceed the least one by less than 12.75 points: a least height of 25.5 allows
        // anything below 38.25.
        const double height = sheet.rows.at(int(i) + 4).height;
        EXPECT_GE(height, cases[i].second) << "row " << i + 5;
        EXPECT_LT(height, cases[i].second + 12.75) << "row " << i + 5;
    }
    // The fixed rows at the top keep their heights.
    EXPECT_EQ(sheet.rows.at(0).height, 11.25);
    EXPECT_EQ(sheet.rows.at(1).height, 34.5);
    EXPECT_EQ(sheet.rows.at(2).height, 5.25);
    EXPECT_EQ(sheet.rows.at(3).height, 13.5);
}

TEST_F(Generation, ACellTallerThanARowMayBeStillReachesThePreview) {
    tests::installTable(m_list, {tests::lineCountRows().front().first, tests::longTextRow(10000)});
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);
    EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front().text.toStdString();
    EXPECT_EQ(m_windows.events, kHandOver);
    // A height in pixels is 4/3 of its points. The fixed rows of 11.25, 34.5, 5.25 and 13.5 points
    // give 15, 46, 7 and 18, a row of 12.75 gives 17, and with 546 for the tall one the least sum
    // is 649.
    const workbook::SheetSnapshot& picture = *m_windows.preview().picture;
    ASSERT_FALSE(picture.size().isEmpty());
    // Two fitted rows under the fixed ones: 409.5 pt is 546 px.
    EXPECT_GE(picture.size().height(), 15 + 46 + 7 + 18 + 17 + 546);
    const std::shared_ptr<workbook::Workbook> book = reopen(m_windows.preview().excelFile());
    const workbook::WorksheetData& sheet = book->data().sheets[0];
    EXPECT_EQ(sheet.rows.at(5).height, 409.5);
    // The height of the row is capped, but the text is kept in full.
    EXPECT_EQ(sheet.cells.at(5).at(4).text.size(), 10000);
}

TEST_F(Generation, ANewWorkbookWithOneSheetKeepsItAsThePhoneList) {
    // With a single sheet there is no surplus one to delete, and the one that holds the list must
    // stay.
    m_engine = workbook::Engine(workbook::FaultPlan().setSheetsInNewWorkbook(1));
    tests::installTable(m_list, tests::emptyRows(2));
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);
    EXPECT_TRUE(m_dialogs.boxes.empty());
    const std::shared_ptr<workbook::Workbook> book = reopen(m_windows.preview().excelFile());
    ASSERT_EQ(book->data().sheets.size(), 1u);
    EXPECT_EQ(book->data().sheets[0].name, QStringLiteral("Phone List"));
}

// What already stands under the first drawn name: a plain file, a link to nothing or a link to a
// file elsewhere.
enum class Planted { File, DanglingLink, LinkToFile };

class PlantedName : public Generation, public ::testing::WithParamInterface<Planted> {};

TEST_P(PlantedName, IsLeftAloneAndAnotherNameIsDrawn) {
    const float frozen = 41234.5f;
    // The same state and clock go to firstDrawnName, so taken is the name the run tries first.
    m_draw = report::NameDraw(99, [frozen] { return frozen; });
    const QString taken = m_temp.path() + '/' + firstDrawnName(99, frozen);
    // The link target lies in another folder, so it does not count among the entries of m_temp.
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.path() + QStringLiteral("/victim");
    const QByteArray planted("planted, not to be touched");
    switch (GetParam()) {
    case Planted::File: {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(planted);
        break;
    }
    case Planted::DanglingLink:
        // An existence check that follows the link would call this name free, and writing through
        // the link would create victim.
        ASSERT_EQ(
            ::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(taken).constData()),
            0);
        break;
    case Planted::LinkToFile: {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(planted);
        file.close();
        ASSERT_EQ(
            ::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(taken).constData()),
            0);
        break;
    }
    }
    tests::installTable(m_list, {tests::awkwardRow()});
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);

    EXPECT_TRUE(m_dialogs.boxes.empty());
    const QString used = m_windows.preview().excelFile();
    EXPECT_NE(used, taken);
    EXPECT_TRUE(kWorkbookName.match(QFileInfo(used).fileName()).hasMatch());
    EXPECT_EQ(m_temp.entries().size(), 2) << m_temp.entries().join(' ').toStdString();
    if (GetParam() == Planted::File) {
        EXPECT_EQ(QFileInfo(taken).isSymLink(), false);
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), planted);
    } else {
        // The link must still point to victim, and victim itself must be neither created nor
        // changed through it.
        EXPECT_EQ(QFileInfo(taken).symLinkTarget(), victim);
        if (GetParam() == Planted::DanglingLink) {
            EXPECT_FALSE(QFileInfo::exists(victim));
        } else {
            QFile file(victim);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), planted);
        }
    }
    const std::shared_ptr<workbook::Workbook> book = reopen(used);
    // This cell looks like a formula and must come back as the text that was entered.
    EXPECT_EQ(tests::textAt(book->data().sheets[0], 4, 1), QStringLiteral("=1+1"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlantedName,
                         ::testing::Values(Planted::File, Planted::DanglingLink,
                                           Planted::LinkToFile));

TEST_F(Generation, TwoRunsInOneTickOfTheClockGetTwoNames) {
    // The clock stands still and both runs share m_draw, so the second name cannot owe its
    // difference to the time.
    m_draw = report::NameDraw(5, [] { return 50000.0f; });
    tests::installTable(m_list, tests::emptyRows(1));
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);
    const QString first = m_windows.preview().excelFile();
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);
    const QString second = m_windows.preview().excelFile();
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(m_temp.entries().size(), 2);
    EXPECT_TRUE(m_dialogs.boxes.empty());
}

TEST_F(Generation, APictureThatCannotBeMadeLeavesThePreviewEmpty) {
    // The first run gives the preview a picture, so the check after the second run shows that the
    // old one does not linger.
    tests::installTable(m_list, tests::emptyRows(1));
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);
    ASSERT_FALSE(m_windows.preview().picture->size().isEmpty());
    m_windows.events.clear();

    // Copying the picture fails but saving does not, so a second workbook is still written. 174
    // reports the failed copy, and 184 the picture that is then missing.
    m_engine = workbook::Engine(
        workbook::FaultPlan().failOperation(workbook::Operation::RangeCopyPicture));
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);
    EXPECT_TRUE(m_windows.preview().picture->size().isEmpty());
    EXPECT_TRUE(m_windows.events.contains(QStringLiteral("preview picture none")));
    ASSERT_EQ(m_dialogs.boxes.size(), 2u);
    EXPECT_TRUE(m_dialogs.boxes[0].text.contains(QStringLiteral("at line 174\r\r")));
    EXPECT_TRUE(m_dialogs.boxes[1].text.startsWith(QStringLiteral("Invalid picture\r\n")));
    EXPECT_TRUE(m_dialogs.boxes[1].text.contains(QStringLiteral("at line 184\r\r")));
    // Two workbooks, still no picture file.
    EXPECT_EQ(m_temp.entries().size(), 2) << m_temp.entries().join(' ').toStdString();
}

} // namespace
