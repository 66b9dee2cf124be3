/*
 * Makes single steps of the report generation fail and checks that the run reports the failing
 * lines, carries on and still hands over to the preview. A fault plan given to the engine names
 * the operation to break, and the fixture reads the line numbers back out of the recorded message
 * boxes. Descriptions that come from the engine are obtained by provoking the same fault outside a
 * run. Where the content of a saved workbook matters, it is reopened with a fault-free engine.
 */
#include "core/AppConfig.h"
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
#include "workbook/automation/Workbook.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
using tests::textAt;

const char* const kNotSet = "Object variable or With block variable not set";

// Builds the full text expected in an error box, down to its mix of line ends. The function does
// not hide the namespace of the same name, since a name before :: is looked up among namespaces
// and types, not functions.
QString report(core::Store& store, const QString& description, int line) {
    return description +
           QStringLiteral("\r\nin Quenwick11/29/2013.OrganizationalTelephoneList.GenerateReport0 "
                          "at line ") +
           QString::number(line) +
           QStringLiteral("\r\rPlease email screenshot of this message to ") +
           core::supportAddress(store);
}

// What the engine says when the named operation is made to fail.
QString injectedFailure(workbook::Operation operation) {
    // The fault is provoked by a formula entry in A1, so an operation that this entry does not use
    // gives an empty string, which the caller has to rule out. Creating the application and adding
    // the workbook stand outside the try, so failures there reach the test.
    std::shared_ptr<workbook::Application> app =
        workbook::Application::create(workbook::FaultPlan().failOperation(operation));
    app->Workbooks().Add();
    try {
        app->Range(QStringLiteral("A1")).SetFormulaR1C1(QStringLiteral("x"));
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    }
    return QString();
}

QString creationFailure() {
    try {
        workbook::Application::create(workbook::FaultPlan().failStarting());
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    }
    return QString();
}

class GenerationFailure : public tests::GenerationRunTest {
protected:
    void SetUp() override {
        m_environment.store().saveSetting(QStringLiteral("Last Updated"), QStringLiteral("today"));
        tests::installTable(m_list, tests::emptyRows(3));
    }

    // Gives the numbers in the order of the boxes. The checks inside are EXPECT because ASSERT
    // needs a function that returns void.
    std::vector<int> reportedLines() const {
        std::vector<int> lines;
        for (const auto& box : m_dialogs.boxes) {
            EXPECT_EQ(box.caption, QStringLiteral("Application Error"));
            EXPECT_EQ(box.style, core::Exclamation);
            const qsizetype at = box.text.lastIndexOf(QStringLiteral("at line "));
            lines.push_back(box.text.mid(at + 8, 3).toInt());
        }
        return lines;
    }
    // The run always reaches its hand-over, whatever failed before.
    void expectHandedOver() {
        EXPECT_TRUE(m_windows.preview().shown);
        EXPECT_TRUE(m_windows.mainHidden);
        EXPECT_TRUE(m_windows.events.contains(QStringLiteral("preview file")));
        EXPECT_EQ(m_engine.liveInstances(), 0) << "an instance the run started is still held";
    }
};

TEST_F(GenerationFailure, NoInstanceReportsEveryLineThatNeedsOne) {
    const QString cannotCreate = creationFailure();
    ASSERT_FALSE(cannotCreate.isEmpty());
    // The fault hits the start of both instances, the one that builds the workbook and the one
    // that reopens it.
    m_engine = workbook::Engine(workbook::FaultPlan().failStarting());
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);

    const std::vector<int> expected = {102, 104, 106, 108, 110, 112, 116, 118, 122, 124,
                                       126, 128, 130, 132, 134, 136, 138, 140, 158, 160,
                                       162, 164, 168, 172, 174, 176, 178, 180, 184};
    EXPECT_EQ(reportedLines(), expected);
    // Asserted because the checks below index into the boxes. Index 22 belongs to 168, where the
    // second start fails with the same description as the first.
    ASSERT_EQ(m_dialogs.boxes.size(), expected.size());
    EXPECT_EQ(m_dialogs.boxes[0].text, report(m_environment.store(), cannotCreate, 102));
    EXPECT_EQ(m_dialogs.boxes[1].text,
              report(m_environment.store(), QString::fromUtf8(kNotSet), 104));
    EXPECT_EQ(m_dialogs.boxes[22].text, report(m_environment.store(), cannotCreate, 168));
    EXPECT_EQ(m_dialogs.boxes.back().text,
              report(m_environment.store(), QStringLiteral("Invalid picture"), 184));

    expectHandedOver();
    EXPECT_TRUE(m_windows.events.contains(QStringLiteral("preview picture none")));
    EXPECT_EQ(m_windows.events.last(), QStringLiteral("main hide"));
    EXPECT_FALSE(QFileInfo::exists(m_windows.preview().excelFile()));
    EXPECT_EQ(QFileInfo(m_windows.preview().excelFile()).absolutePath(), m_temp.path());
    EXPECT_TRUE(m_temp.entries().isEmpty()) << m_temp.entries().join(' ').toStdString();
}

TEST_F(GenerationFailure, ALayoutFailingHalfwaySavesThePartialSheet) {
    const QString description = injectedFailure(workbook::Operation::RangeFormulaR1C1);
    ASSERT_FALSE(description.isEmpty());
    // Title, label, stamp, eight captions and the first nine data cells succeed.
    m_engine = workbook::Engine(
        workbook::FaultPlan().failOperation(workbook::Operation::RangeFormulaR1C1, 20));
    // The 20 entries let through are 1 + 1 + 1 + 8 + 9. With eight columns, the ninth data cell is
    // the first one of the second data row, B6.
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);

    // The layout is a single step to the run, so a failure inside it is reported once, as 124.
    ASSERT_EQ(m_dialogs.boxes.size(), 1u);
    EXPECT_EQ(m_dialogs.boxes[0].text, report(m_environment.store(), description, 124));
    expectHandedOver();
    EXPECT_FALSE(m_windows.preview().picture->size().isEmpty());
    ASSERT_EQ(m_temp.entries().size(), 1) << m_temp.entries().join(' ').toStdString();

    const std::shared_ptr<workbook::Application> reader =
        report::openInNewInstance(workbook::Engine(), m_windows.preview().excelFile());
    // Item counts from 1, while sheets, rows and columns count from 0, so row 5 and column 1 below
    // mean B6.
    const workbook::WorksheetData& sheet = reader->Workbooks().Item(1)->data().sheets.at(0);
    EXPECT_EQ(sheet.name, QStringLiteral("Phone List"));
    EXPECT_EQ(textAt(sheet, 1, 1), QStringLiteral("Our Organization's Telephone List"));
    EXPECT_EQ(textAt(sheet, 3, 8), QStringLiteral("E-mail"));
    EXPECT_EQ(sheet.cells.at(5).size(), 1u); // B6 was the last text entered
    EXPECT_EQ(sheet.page.orientation, 1);    // the page setup was never reached
    EXPECT_EQ(sheet.activeCell, (workbook::CellAddress{5, 1}));
}

TEST_F(GenerationFailure, NoPhoneListTableIsReportedAtTheLayoutLine) {
    m_list.replaceTable(nullptr);
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);
    ASSERT_EQ(m_dialogs.boxes.size(), 1u);
    EXPECT_EQ(m_dialogs.boxes[0].text,
              report(m_environment.store(),
                     QStringLiteral("Object required: the phone list table has not been created."),
                     124));
    expectHandedOver();
    EXPECT_FALSE(m_windows.preview().picture->size().isEmpty());
}

// An operation to break, the lines reported for it in order and with repeats, and whether a
// workbook file exists afterwards.
struct FailureCase {
    workbook::Operation operation;
    std::vector<int> lines;
    bool saved;
};

// GoogleTest picks this overload up to print the operation in its messages instead of the bytes of
// the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << workbook::operationName(c.operation).toStdString();
}

class FailingOperation : public GenerationFailure,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingOperation, ReportsItsLinesAndGoesOn) {
    m_engine = workbook::Engine(workbook::FaultPlan().failOperation(GetParam().operation));
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);
    EXPECT_EQ(reportedLines(), GetParam().lines);
    expectHandedOver();
    EXPECT_EQ(QFileInfo::exists(m_windows.preview().excelFile()), GetParam().saved);
    // Whatever failed, no picture file and no half-written workbook stay behind.
    EXPECT_EQ(m_temp.entries().size(), GetParam().saved ? 1 : 0)
        << m_temp.entries().join(' ').toStdString();
}

// Some operations are used by both the building and the reading instance and so give two lines:
// closing fails at 162 and again at 178. 120 is listed twice because a new workbook has three
// sheets and the run tries to delete two of them. A failed save at 158 leaves no file to open at
// 168, and the steps that need the opened workbook fail in turn.
INSTANTIATE_TEST_SUITE_P(
    Operations, FailingOperation,
    ::testing::Values(
        FailureCase{workbook::Operation::ApplicationEnableEvents, {108, 138}, true},
        FailureCase{workbook::Operation::ApplicationVisible, {130}, true},
        FailureCase{workbook::Operation::WorksheetDelete, {120, 120}, true},
        FailureCase{workbook::Operation::SheetsCount, {118, 122}, true},
        FailureCase{workbook::Operation::PageSetupOrientation, {124}, true},
        FailureCase{workbook::Operation::WorkbookClose, {162, 178}, true},
        FailureCase{workbook::Operation::ApplicationQuit, {164, 180}, true},
        FailureCase{workbook::Operation::RangeCopyPicture, {174, 184}, true},
        FailureCase{
            workbook::Operation::WorkbookSaveAs, {158, 168, 172, 174, 176, 178, 180, 184}, false},
        FailureCase{workbook::Operation::WorkbooksOpen, {168, 172, 174, 176, 178, 180, 184}, true},
        FailureCase{workbook::Operation::WorkbooksAdd,
                    {116, 118, 122, 124, 126, 128, 158, 162, 168, 172, 174, 176, 178, 180, 184},
                    false}),
    [](const auto& info) {
        // Test names may hold letters, digits and underscores, so the dot has to go.
        QString name = workbook::operationName(info.param.operation);
        return name.remove('.').toStdString();
    });

// When the sheet count fails, the loop that deletes the surplus sheets is not entered. The three
// sheets of a new workbook are kept, and the list is on the first.
TEST_F(GenerationFailure, AFailedLoopHeadDeletesNoSheet) {
    m_engine =
        workbook::Engine(workbook::FaultPlan().failOperation(workbook::Operation::SheetsCount));
    report::generate(m_engine, m_list, m_windows.ports(), m_draw, m_services);
    const std::shared_ptr<workbook::Application> reader =
        report::openInNewInstance(workbook::Engine(), m_windows.preview().excelFile());
    const workbook::WorkbookData& book = reader->Workbooks().Item(1)->data();
    ASSERT_EQ(book.sheets.size(), 3u);
    EXPECT_EQ(textAt(book.sheets[0], 3, 1), QStringLiteral("Last Name"));
}

} // namespace
