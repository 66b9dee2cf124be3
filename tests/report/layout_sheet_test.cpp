/*
 * Lays out phone lists into new workbooks and checks the cells, formats, borders and selection
 * that result. The fixture stores a fixed stamp, starts a SheetBuilder on an engine and adds a
 * workbook, which the tests read through the active sheet and the format table. Several tests
 * start a second build on an engine with planned failures; what was written before the exception
 * shows the order in which the builder works. Rows and columns in the checks count from 0, so B5
 * is (4, 1).
 */
#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/PhoneListStore.h"
#include "report/sheet/PhoneListReport.h"
#include "report/sheet/SheetBuilder.h"
#include "tests/report/PhoneListSheetCheck.h"
#include "tests/support/PhoneListFixture.h"
#include "tests/support/TestEnvironment.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Workbook.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {
using tests::Row;
using workbook::BorderEdge;
using workbook::CellFormat;

const QString kStamp = QStringLiteral("11/22/2014 6:31:33 PM");

class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        m_environment.store().saveSetting(QStringLiteral("Last Updated"), kStamp);
        startBuild(workbook::Engine());
    }
    // A build in an instance of the engine, with a new workbook.
    void startBuild(const workbook::Engine& engine) {
        // SetUp has already started a build, so a test that calls this again moves m_build and
        // m_workbook to the new engine; active() and format() then read the new workbook.
        m_build.start(engine);
        m_workbook = m_build.application().Workbooks().Add();
    }
    const workbook::WorksheetData& active() const {
        return m_workbook->data().sheets.at(size_t(m_workbook->data().activeSheet));
    }
    const workbook::FormatTable& formats() const { return m_workbook->data().formats; }
    // A cell holds an index into the workbook's shared format table, so its format takes two
    // lookups: formatAt gives the index, formats() the entry.
    const CellFormat& format(int row, int column) const {
        return formats().at(active().formatAt(row, column));
    }

    tests::FreshEnvironment m_environment;
    phonelist::PhoneList m_list;
    report::SheetBuilder m_build;
    std::shared_ptr<workbook::Workbook> m_workbook;
};

struct TableCase {
    const char* name;
    // A function, so that the rows are made when the test runs; lambdas without captures convert
    // to this pointer type.
    std::vector<Row> (*rows)();
};

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutOfTable : public Layout, public ::testing::WithParamInterface<TableCase> {};

TEST_P(LayoutOfTable, LaysOutEveryRowWithItsFormats) {
    const std::vector<Row> rows = GetParam().rows();
    tests::installTable(m_list, rows);
    m_build.layoutSheet(m_environment.store(), m_list);
    tests::expectPhoneListSheet(active(), formats(), rows, kStamp);
    const int n = int(rows.size());
    // The selection ends as header plus data: with one row it runs from (3, 1) to (4, 8), B4:I5,
    // and with an empty table it is the header row alone.
    EXPECT_EQ(active().selection, (workbook::CellRange{{3, 1}, {3 + n, 8}}));
    EXPECT_EQ(m_list.table().CurrentPosition(), n == 0 ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, LayoutOfTable,
    ::testing::Values(TableCase{"empty", [] { return std::vector<Row>{}; }},
                      TableCase{"one", [] { return std::vector<Row>{tests::awkwardRow()}; }},
                      TableCase{"thirtyEmpty", [] { return tests::emptyRows(30); }},
                      TableCase{"nulls",
                                [] {
                                    // Null rows stand first and last, and the row between them has
                                    // a null beside filled fields, so nulls meet the layout at
                                    // both ends of the table.
                                    Row nulls;
                                    Row after = tests::awkwardRow();
                                    after[0] = phonelist::FieldValue();
                                    return std::vector<Row>{nulls, after, nulls};
                                }},
                      TableCase{"fortyRealistic", tests::realisticRows}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Layout, TheTableReturnsToItsCurrentRow) {
    tests::installTable(m_list, tests::emptyRows(5));
    m_list.table().SetCurrentPosition(3);
    m_build.layoutSheet(m_environment.store(), m_list);
    EXPECT_EQ(m_list.table().CurrentPosition(), 3);
}

// The layout has to cover rows before the current position too: here none lies ahead of it, yet
// the sheet must hold them all and the table must be back past its end afterwards.
TEST_F(Layout, ATablePastItsEndIsLaidOutAndStaysThere) {
    const std::vector<Row> rows = tests::realisticRows();
    tests::installTable(m_list, rows);
    while (!m_list.table().Eof())
        m_list.table().MoveNext();
    m_build.layoutSheet(m_environment.store(), m_list);
    tests::expectPhoneListSheet(active(), formats(), rows, kStamp);
    EXPECT_TRUE(m_list.table().Eof());
}

TEST_F(Layout, WithoutAStampI2ShowsTheTimeOfTheRun) {
    tests::FreshEnvironment noSettings;
    tests::installTable(m_list, {});
    // The layout reads the clock between these two readings. With a second added at each side and
    // one candidate per second step, a run that crosses a second boundary still finds its text in
    // the list.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    m_build.layoutSheet(noSettings.store(), m_list);
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    QStringList candidates;
    for (QDateTime t = before; t <= after; t = t.addSecs(1))
        candidates << phonelist::lastUpdatedText(t);
    EXPECT_TRUE(candidates.contains(tests::textAt(active(), 1, 8)))
        << tests::textAt(active(), 1, 8).toStdString();
}

TEST_F(Layout, OnlyTheActiveSheetIsTouched) {
    tests::installTable(m_list, tests::emptyRows(3));
    m_build.layoutSheet(m_environment.store(), m_list);
    ASSERT_EQ(m_workbook->data().sheets.size(), 3u);
    for (size_t other : {size_t(1), size_t(2)}) {
        const workbook::WorksheetData& data = m_workbook->data().sheets[other];
        EXPECT_TRUE(data.cells.empty());
        EXPECT_TRUE(data.rows.empty());
        EXPECT_TRUE(data.columns.empty());
        EXPECT_EQ(data.sheetFormat, 0);
    }
}

// The number given to failOperation is how many calls succeed first: 11 heading texts and the cell
// B5 make 12, so writing C5 throws. The header border is already drawn, while the page setup,
// which follows the cells, has not yet changed the orientation from 1.
TEST_F(Layout, AFailingCellEndsTheLayoutThere) {
    tests::installTable(m_list, {tests::awkwardRow()});
    // Title, label, stamp and eight captions, then the first data cell succeed.
    startBuild(workbook::Engine(
        workbook::FaultPlan().failOperation(workbook::Operation::RangeFormulaR1C1, 12)));
    EXPECT_THROW(m_build.layoutSheet(m_environment.store(), m_list), workbook::AutomationError);
    EXPECT_EQ(tests::textAt(active(), 4, 1), QStringLiteral("=1+1"));
    EXPECT_EQ(tests::textAt(active(), 4, 2), QString());
    EXPECT_EQ(tests::textAt(active(), 3, 8), QStringLiteral("E-mail"));
    EXPECT_EQ(format(3, 1).left, (BorderEdge{workbook::kLineStyleContinuous, 2}));
    EXPECT_EQ(active().page.orientation, 1);
}

// The expected text is that of Visual Basic's run-time error 91. FAIL returns from the test
// without throwing, so the catch does not see it.
TEST_F(Layout, WithoutABuildApplicationNothingCanBeLaidOut) {
    m_build.release();
    tests::installTable(m_list, {});
    try {
        m_build.layoutSheet(m_environment.store(), m_list);
        FAIL() << "laid out without an application";
    } catch (const std::exception& failure) {
        EXPECT_STREQ(failure.what(), "Object variable or With block variable not set");
    }
}

// The leading zero and the equals sign must survive the entry. The calls also move the active
// cell, so it ends at D8, (7, 3).
TEST_F(Layout, CellTextsAreEnteredIntoTheActiveCellAsTyped) {
    m_build.setCellText(QStringLiteral("C7"), QStringLiteral("0123"));
    m_build.setCellText(QStringLiteral("D8:D8"), QStringLiteral("=A1"));
    EXPECT_EQ(tests::textAt(active(), 6, 2), QStringLiteral("0123"));
    EXPECT_EQ(tests::textAt(active(), 7, 3), QStringLiteral("=A1"));
    EXPECT_EQ(active().activeCell, (workbook::CellAddress{7, 3}));
}

// With no range given, both calls work on B2:C3 as selected before, so the first must leave that
// selection in place for the second. A top border belongs to the range's top row: C2 gets the
// line, C3 below it does not.
TEST_F(Layout, AnEmptyRangeTextKeepsTheSelection) {
    m_build.application().Range(QStringLiteral("B2:C3")).Select();
    m_build.setInteriorColor(QString(), 19);
    m_build.setBorders(QString(), false, false, false, true, false, false, 15);
    EXPECT_EQ(format(1, 1).fillColorIndex, 19);
    EXPECT_EQ(format(2, 2).fillColorIndex, 19);
    EXPECT_EQ(format(1, 3).fillColorIndex, workbook::kColorIndexNone);
    EXPECT_EQ(format(1, 2).top, (BorderEdge{workbook::kLineStyleContinuous, 15}));
    EXPECT_EQ(format(2, 2).top.lineStyle, workbook::kLineStyleNone);
}

struct FlagCase {
    int flag; // position among the six flags: inside horizontal, left, right, top, bottom,
              // inside vertical
    int edge;
};

class BorderFlags : public Layout, public ::testing::WithParamInterface<FlagCase> {};

// C3:D4 covers rows 2 and 3 and columns 2 and 3. The helper names a grid line by the cell to its
// right or below it, so (2, 4, true) is the right edge of D3 and (4, 2, false) the bottom edge of
// C4. One flag is set per case and all six lines are checked, so swapped arguments show up.
TEST_P(BorderFlags, EachFlagDrawsItsOwnEdge) {
    bool flags[6] = {};
    flags[GetParam().flag] = true;
    m_build.setBorders(QStringLiteral("C3:D4"), flags[0], flags[1], flags[2], flags[3], flags[4],
                       flags[5], 15);
    const BorderEdge grey{workbook::kLineStyleContinuous, 15};
    const BorderEdge none{};
    auto line = [&](int row, int column, bool vertical) {
        return tests::sharedEdge(active(), formats(), row, column, vertical);
    };
    const int edge = GetParam().edge;
    EXPECT_EQ(line(2, 2, true), edge == workbook::kEdgeLeft ? grey : none);
    EXPECT_EQ(line(2, 4, true), edge == workbook::kEdgeRight ? grey : none);
    EXPECT_EQ(line(2, 3, true), edge == workbook::kInsideVertical ? grey : none);
    EXPECT_EQ(line(2, 2, false), edge == workbook::kEdgeTop ? grey : none);
    EXPECT_EQ(line(4, 2, false), edge == workbook::kEdgeBottom ? grey : none);
    EXPECT_EQ(line(3, 2, false), edge == workbook::kInsideHorizontal ? grey : none);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, BorderFlags,
    ::testing::Values(FlagCase{0, workbook::kInsideHorizontal}, FlagCase{1, workbook::kEdgeLeft},
                      FlagCase{2, workbook::kEdgeRight}, FlagCase{3, workbook::kEdgeTop},
                      FlagCase{4, workbook::kEdgeBottom}, FlagCase{5, workbook::kInsideVertical}));

// Three line styles succeed and the fourth throws. The left, top and bottom lines are then present
// while the right edge and both inside lines are missing, so those come later.
TEST_F(Layout, EdgesAreDrawnLeftTopBottomRightThenInside) {
    startBuild(workbook::Engine(
        workbook::FaultPlan().failOperation(workbook::Operation::BorderLineStyle, 3)));
    EXPECT_THROW(
        m_build.setBorders(QStringLiteral("C3:D4"), true, true, true, true, true, true, 15),
        workbook::AutomationError);
    const BorderEdge grey{workbook::kLineStyleContinuous, 15};
    EXPECT_EQ(format(2, 2).left, grey);
    EXPECT_EQ(format(2, 2).top, grey);
    EXPECT_EQ(format(3, 2).bottom, grey);
    EXPECT_EQ(format(2, 3).right.lineStyle, workbook::kLineStyleNone);
    EXPECT_EQ(format(2, 2).bottom.lineStyle, workbook::kLineStyleNone);
    EXPECT_EQ(format(2, 2).right.lineStyle, workbook::kLineStyleNone);
}

// What remains after each failure gives the order. On B2 bold and size 8 are set when the colour
// throws; on C2, which the first call did not touch, the size throws and stays at 10.
TEST_F(Layout, FontStyleThenSizeThenColour) {
    // The colour fails at once; the size lets the first call through and fails at the second.
    startBuild(workbook::Engine(workbook::FaultPlan()
                                    .failOperation(workbook::Operation::FontColorIndex)
                                    .failOperation(workbook::Operation::FontSize, 1)));
    m_build.application().Range(QStringLiteral("B2")).Select();
    EXPECT_THROW(m_build.setFontStyle(QStringLiteral("bold"), 8, 2), workbook::AutomationError);
    EXPECT_TRUE(format(1, 1).font.bold);
    EXPECT_EQ(format(1, 1).font.size, 8);
    EXPECT_EQ(format(1, 1).font.colorIndex, workbook::kColorIndexAutomatic);

    m_build.application().Range(QStringLiteral("C2")).Select();
    EXPECT_THROW(m_build.setFontStyle(QStringLiteral("General"), 20, 49),
                 workbook::AutomationError);
    EXPECT_FALSE(format(1, 2).font.bold);
    EXPECT_EQ(format(1, 2).font.size, 10);
}

} // namespace
