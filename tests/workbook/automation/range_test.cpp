/*
 * Checks ranges as automation code uses them: selecting, typing text, sizing rows and columns,
 * finding the used range, fitting sizes to text and taking snapshots. Tests act through the
 * Application, whose Range, Rows, Columns and Cells work on the active sheet, and then read either
 * the handles or the stored data behind them. Addresses in the automation calls count from 1,
 * while the keys of the stored rows, columns and cells count from 0. Pixel sizes are compared with
 * the rendering code's own TextMetrics and rowPixels.
 */
#include "workbook/automation/Application.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/Font.h"
#include "workbook/automation/Workbook.h"
#include "workbook/render/SheetGeometry.h"
#include "workbook/render/SheetSnapshot.h"
#include "workbook/render/TextMetrics.h"

#include <gtest/gtest.h>

namespace {

using workbook::AutomationError;

class RangeTest : public ::testing::Test {
protected:
    std::shared_ptr<workbook::Application> app = workbook::Application::create();
    std::shared_ptr<workbook::Workbook> book = app->Workbooks().Add(1);
    // The workbook is made with one sheet, so index 0 is also the active sheet that app->Range and
    // its kin reach.
    workbook::WorksheetData& data() { return book->data().sheets[0]; }
};

TEST_F(RangeTest, SelectMovesTheSelectionAndTheActiveCell) {
    app->Range("B4:I4").Select();
    EXPECT_EQ(app->Selection().Address(), "$B$4:$I$4");
    EXPECT_EQ(app->ActiveCell().Address(), "$B$4");
    app->Range("B6").Select();
    EXPECT_EQ(app->Selection().Address(), "$B$6");
    // Stored addresses are row first and count from 0, so B6 is {5, 1}.
    EXPECT_EQ(data().selection, (workbook::CellRange{{5, 1}, {5, 1}}));
    EXPECT_EQ(data().activeCell, (workbook::CellAddress{5, 1}));
    app->Columns("A:A").Select();
    EXPECT_EQ(app->Selection().Address(), "$A:$A");
    EXPECT_EQ(app->ActiveCell().Address(), "$A$1");
    app->Cells().Select();
    // Widening the first factor makes the whole multiplication run in 64 bits instead of int.
    EXPECT_EQ(app->Selection().Count(), qint64(workbook::kMaxRows) * workbook::kMaxColumns);
}

TEST_F(RangeTest, ActiveCellActsOnOneCellOfTheSelection) {
    app->Range("B2:B2").Select();
    app->ActiveCell().SetFormulaR1C1("Our Organization's Telephone List");
    app->Selection().Font().SetSize(20);
    EXPECT_EQ(app->Range("B2").FormulaR1C1(), "Our Organization's Telephone List");
    EXPECT_EQ(app->Range("B2").Font().Size(), 20);
    // The neighbour still has size 10, which shows that the font change stayed within the
    // selection.
    EXPECT_EQ(app->Range("C2").Font().Size(), 10);
}

class TypedText : public RangeTest, public ::testing::WithParamInterface<QString> {};

TEST_P(TypedText, IsKeptAsTextExactlyAsGiven) {
    app->Range("F5").Select();
    app->ActiveCell().SetFormulaR1C1(GetParam());
    // F5 is row key 4, column key 5. The at() calls throw if no cell was stored, so a missing cell
    // fails the test too.
    EXPECT_EQ(data().cells.at(4).at(5).text, GetParam());
    EXPECT_EQ(app->Range("F5").FormulaR1C1(), GetParam());
}

// Texts that a spreadsheet would usually turn into a number, formula, date or truth value, or trim
// or strip of its quote. Each must be stored unchanged, leading zeros and blanks included.
INSTANTIATE_TEST_SUITE_P(Texts, TypedText,
                         ::testing::Values("0123 456", "0123456", "=x", "=SUM(A1:A2)",
                                           "+44 20 7946 0000", "12/3", "1e5", "  padded  ", "TRUE",
                                           "'quoted", "two\nlines",
                                           QStringLiteral("Zoë Ångström 电话 📞")));

TEST_F(RangeTest, TextsUpToTheCellLimitAreTakenLongerOnesRefused) {
    const QString longest(workbook::kMaxCellTextLength, u'x');
    app->Range("B5").SetFormulaR1C1(longest);
    EXPECT_EQ(app->Range("B5").FormulaR1C1().size(), workbook::kMaxCellTextLength);
    try {
        app->Range("C5").SetFormulaR1C1(longest + u'x');
        // FAIL records the failure and returns from the test, so the catch block is reached only
        // by a thrown error.
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        // The message has to give both the length offered, 32,767 + 1 = 32,768, and the limit
        // itself.
        EXPECT_TRUE(e.description().contains("32,768 characters")) << e.what();
        EXPECT_TRUE(e.description().contains("32,767")) << e.what();
    }
    // Column key 2 is C: the refused text must not leave an empty cell behind. Row key 4 exists
    // because B5 was filled above.
    EXPECT_FALSE(data().cells.at(4).count(2));
}

TEST_F(RangeTest, AnEmptyTextLeavesABlankCellAndMakesNoNewOne) {
    app->Range("B5").SetFormulaR1C1("x");
    app->Range("B5").SetFormulaR1C1("");
    app->Range("C5").SetFormulaR1C1("");
    // Clearing B5 keeps its cell with an empty text, whereas the empty text given to C5, which had
    // no cell, creates none.
    EXPECT_EQ(data().cells.at(4).at(1).text, "");
    EXPECT_FALSE(data().cells.at(4).count(2));
}

TEST_F(RangeTest, HeightsAndWidthsGoToRowsAndColumns) {
    app->Rows("1:1").Select();
    app->Selection().SetRowHeight(11.25);
    app->Columns("E:E").Select();
    app->Selection().SetColumnWidth(24.71);
    // A height set on a block of cells goes to the full rows it touches, here rows 7 and 8, keys 6
    // and 7.
    app->Range("B7:C8").SetRowHeight(20);
    EXPECT_EQ(data().rows.at(0).height, 11.25);
    EXPECT_TRUE(data().rows.at(0).customHeight);
    EXPECT_EQ(data().columns.at(4).width, 24.71);
    EXPECT_EQ(data().rows.at(6).height, 20);
    EXPECT_EQ(data().rows.at(7).height, 20);
    EXPECT_EQ(app->Rows("1:1").RowHeight(), 11.25);
    // Row 2 was never sized, so the sheet's default height is reported.
    EXPECT_EQ(app->Rows("2:2").RowHeight(), data().defaultRowHeight);
    EXPECT_EQ(app->Columns("E:E").ColumnWidth(), 24.71);
    EXPECT_EQ(app->Range("E9").ColumnWidth(), 24.71);
    // Sizes live with the rows and columns; setting them must not create cells.
    EXPECT_TRUE(data().cells.empty());
    // Just beyond the tallest row, 409.5 points, which the AutoFit test below reaches.
    EXPECT_THROW(app->Rows("3:3").SetRowHeight(410), AutomationError);
    EXPECT_THROW(app->Rows("3:3").SetRowHeight(-1), AutomationError);
    EXPECT_THROW(app->Columns("A:A").SetColumnWidth(256), AutomationError);
}

TEST_F(RangeTest, TheLastRowOfTheUsedRangeIsFoundThroughItsRows) {
    app->Range("B2").SetFormulaR1C1("title");
    app->Range("I34").SetFormulaR1C1("last");
    const auto used = book->ActiveSheet().UsedRange();
    EXPECT_EQ(used.Address(), "$B$2:$I$34");
    EXPECT_EQ(used.Rows().Count(), 33);
    EXPECT_EQ(used.Columns().Count(), 8);
    EXPECT_EQ(used.Count(), 33 * 8);
    // Item counts from 1 within the range and not on the sheet, so Item(33) of a range starting at
    // row 2 is sheet row 34.
    EXPECT_EQ(used.Rows().Item(int(used.Rows().Count())).Row(), 34);
    EXPECT_EQ(used.Rows().Item(1).Address(), "$B$2:$I$2");
    // On a plain range Item counts cells along each row first: eight cells fill row 2, so the
    // ninth is B3.
    EXPECT_EQ(used.Item(9).Address(), "$B$3");
    EXPECT_THROW(used.Rows().Item(34), AutomationError);
}

TEST_F(RangeTest, TheUsedRangeTakesInSizedRowsAndColumns) {
    // A sheet with nothing on it still reports one cell, A1, and not an empty range.
    EXPECT_EQ(book->ActiveSheet().UsedRange().Address(), "$A$1");
    app->Columns("A:A").SetColumnWidth(2);
    app->Rows("1:1").SetRowHeight(11.25);
    app->Range("C3").SetFormulaR1C1("x");
    // The text alone would give C3. Sizing column A and row 1 pulls the top left corner out to A1.
    EXPECT_EQ(book->ActiveSheet().UsedRange().Address(), "$A$1:$C$3");
    // A font set on the whole sheet must not count as use, or the used range would grow to every
    // cell.
    app->Cells().Font().SetName("Century Gothic");
    EXPECT_EQ(book->ActiveSheet().UsedRange().Address(), "$A$1:$C$3");
}

TEST_F(RangeTest, EntireRowSpansTheRowsOfTheRange) {
    EXPECT_EQ(app->Rows("5:5").EntireRow().Address(), "$5:$5");
    EXPECT_EQ(app->Range("B5:C7").EntireRow().Address(), "$5:$7");
    EXPECT_EQ(app->Range("B5:C7").EntireColumn().Address(), "$B:$C");
}

TEST_F(RangeTest, AutoFitGrowsARowUntilItsWrappedTextShowsInFull) {
    app->Columns("E:E").SetColumnWidth(24.71);
    app->Range("B5").SetFormulaR1C1("Ibrahim");
    app->Range("E5").SetFormulaR1C1("7738 Sunset Ter, Columbus, OH 43215");
    app->Range("E6").SetFormulaR1C1(
        "83490 Saint Bartholomew's Churchyard Lane, Apt 8C, Ann Arbor, MI 48104");
    app->Range("B5:I6").SetWrapText(true);
    app->Rows("5:5").EntireRow().AutoFit();
    app->Rows("6:6").EntireRow().AutoFit();
    app->Rows("7:7").EntireRow().AutoFit();
    const workbook::TextMetrics metrics{workbook::FontFormat{}};
    const int oneLine = metrics.linesHeight(1);
    // Row 7 holds no text and is fitted to a single line of the default font.
    EXPECT_EQ(workbook::rowPixels(data(), 6), oneLine);
    // The tallest cell decides: B5 needs one line, but the address in E5 wraps to two. The longer
    // one in E6 takes three.
    EXPECT_EQ(workbook::rowPixels(data(), 4), metrics.linesHeight(2));
    EXPECT_EQ(workbook::rowPixels(data(), 5), metrics.linesHeight(3));
    EXPECT_TRUE(data().rows.at(4).customHeight);
}

TEST_F(RangeTest, AutoFitFollowsTheLargestFontOfTheRow) {
    app->Range("B2").SetFormulaR1C1("title");
    app->Range("B2").Font().SetSize(20);
    app->Rows("2:2").AutoFit();
    // Only the size of B2 was changed, so the expected height is that of the default font name at
    // 20 points.
    const workbook::TextMetrics large{workbook::FontFormat{"Arial", 20.0}};
    EXPECT_EQ(workbook::rowPixels(data(), 1), large.linesHeight(1));
}

TEST_F(RangeTest, AutoFitStopsAtTheTallestARowMayBe) {
    app->Columns("E:E").SetColumnWidth(24.71);
    QString text;
    // Adds numbered words until there are at least 10000 characters; the cut below then makes it
    // exactly that many.
    for (int i = 0; text.size() < 10000; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    app->Range("E5").SetFormulaR1C1(text.left(10000));
    app->Range("E5").SetWrapText(true);
    app->Range("E6").SetFormulaR1C1("one\ntwo\nthree\nfour");
    app->Range("E6").SetWrapText(true);
    app->Rows("5:6").EntireRow().AutoFit();
    // The wrapped text needs more than a row may have, so the fit ends at the cap and raises no
    // error. Row 6 has four lines, 51 / 4 = 12.75 points each.
    EXPECT_EQ(app->Rows("5:5").RowHeight(), 409.5);
    EXPECT_EQ(app->Rows("6:6").RowHeight(), 51.0);
}

TEST_F(RangeTest, AutoFitNeedsWholeRowsOrColumns) {
    // Fitting needs whole rows or whole columns. A block of cells is neither, and the whole sheet
    // is refused as well.
    EXPECT_THROW(app->Range("B5:C5").AutoFit(), AutomationError);
    EXPECT_THROW(app->Cells().AutoFit(), AutomationError);
    app->Range("C1").SetFormulaR1C1("a fairly long text");
    app->Columns("C:C").AutoFit();
    EXPECT_GT(app->Columns("C:C").ColumnWidth(), 10.0);
}

TEST_F(RangeTest, CopySnapshotIsAsLargeAsTheRangeShows) {
    app->Columns("B:B").SetColumnWidth(10.43);
    app->Rows("2:2").SetRowHeight(34.5);
    const workbook::SheetSnapshot snapshot = app->Range("B2:C3").CopySnapshot();
    // Column B at 10.43 is 78 pixels and the untouched C is 64. Row 2 is 34.5 * 96 / 72 = 46
    // pixels and the default row 3 is 17.
    EXPECT_EQ(snapshot.size(), QSize(78 + 64, 46 + 17));
    EXPECT_EQ(snapshot.rowCount(), 2);
    EXPECT_EQ(snapshot.columnCount(), 2);
}

TEST_F(RangeTest, CopySnapshotTakesInTextRunningOnPastItsLastColumn) {
    app->Columns("B:B").SetColumnWidth(10.43);
    app->Range("C2").SetFormulaR1C1("a text far wider than its column and the next");
    app->Range("B3").SetFormulaR1C1("short");
    const workbook::SheetSnapshot snapshot = app->Range("B2:C3").CopySnapshot();
    // The text starts in C, the last column, and runs beyond D too, so the picture must be wider
    // than B, C and one more default column.
    EXPECT_GT(snapshot.size().width(), 78 + 2 * 64);
    EXPECT_EQ(snapshot.size().height(), 34);
    // Wrapped text stays in its cell.
    app->Range("C2").SetWrapText(true);
    EXPECT_EQ(app->Range("B2:C3").CopySnapshot().size().width(), 78 + 64);
}

} // namespace
