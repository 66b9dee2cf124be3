/*
 * Checks how formats set through ranges are stored and what a cell finally shows. A workbook keeps
 * a table of distinct CellFormats; sheet, columns, rows and cells refer to it by index, with entry
 * 0 as the default. Formatting whole sheets, columns or rows is kept at that level, and cells are
 * created only where levels have to be combined. The tests change formats through app, then look
 * straight into the workbook's data. Ranges use names such as B2, while the data counts rows and
 * columns from 0.
 */
#include "workbook/automation/Application.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/Border.h"
#include "workbook/automation/Font.h"
#include "workbook/automation/Interior.h"
#include "workbook/automation/Workbook.h"

#include <gtest/gtest.h>

namespace {

using workbook::CellFormat;
using workbook::kMaxColumns;
using workbook::kMaxRows;

class FormatTest : public ::testing::Test {
protected:
    // app has to stay declared before book, which is initialised from it, and it must live as long
    // as the test since the workbook does not keep it alive.
    std::shared_ptr<workbook::Application> app = workbook::Application::create();
    std::shared_ptr<workbook::Workbook> book = app->Workbooks().Add(1);
    workbook::WorksheetData& data() { return book->data().sheets[0]; }
    // Gives the format in effect at a position, whichever level it comes from: formatAt finds the
    // index and the workbook's table turns it into a format.
    const CellFormat& shown(int row, int column) {
        return book->data().formats.at(data().formatAt(row, column));
    }
    // Counts stored cells, not cells that look formatted. Cells are grouped by row, so the row
    // sizes are added up.
    size_t cellCount() {
        size_t count = 0;
        for (const auto& [row, cells] : data().cells)
            count += cells.size();
        return count;
    }
};

TEST_F(FormatTest, FormattingAllCellsCreatesNoCells) {
    app->Cells().Select();
    app->Selection().Font().SetName("Century Gothic");
    app->Selection().Font().SetSize(10);
    app->Selection().Interior().SetColorIndex(2);
    app->Selection().SetLocked(false);
    EXPECT_EQ(cellCount(), 0u);
    EXPECT_TRUE(data().rows.empty());
    EXPECT_TRUE(data().columns.empty());
    // The default, then one per change; size 10 is already the default size.
    EXPECT_EQ(book->data().formats.size(), 4);
    // The two opposite corners stand for the whole sheet: a format kept at sheet level must reach
    // both.
    for (const auto& [row, column] : {std::pair{0, 0}, {kMaxRows - 1, kMaxColumns - 1}}) {
        EXPECT_EQ(shown(row, column).font.name, "Century Gothic");
        EXPECT_EQ(shown(row, column).fillColorIndex, 2);
        EXPECT_FALSE(shown(row, column).locked);
    }
}

TEST_F(FormatTest, FormattingAllCellsAlsoChangesWhatIsAlreadyFormatted) {
    // Sets up a format at each lower level, a cell, a column and a row, so the later change to all
    // cells has to reach every one of them.
    app->Range("B2").SetFormulaR1C1("title");
    app->Range("B2").Font().SetSize(20);
    app->Columns("C:C").Interior().SetColorIndex(49);
    app->Rows("4:4").Font().SetBold(true);
    app->Cells().Font().SetName("Century Gothic");
    EXPECT_EQ(shown(1, 1).font.name, "Century Gothic");
    // Only the font name changes; size, fill, bold and text set earlier must survive the change.
    EXPECT_EQ(shown(1, 1).font.size, 20);
    EXPECT_EQ(shown(100, 2).font.name, "Century Gothic");
    EXPECT_EQ(shown(100, 2).fillColorIndex, 49);
    EXPECT_EQ(shown(3, 7).font.name, "Century Gothic");
    EXPECT_TRUE(shown(3, 7).font.bold);
    EXPECT_EQ(data().cells.at(1).at(1).text, "title");
}

TEST_F(FormatTest, WholeColumnsAndRowsKeepTheirFormatAtTheirOwnLevel) {
    app->Columns("B:C").Interior().SetColorIndex(19);
    app->Rows("5:5").Font().SetColorIndex(49);
    // An index of 0 or more points into the format table, so the format is stored with the column
    // or row itself.
    EXPECT_GE(data().columns.at(1).format, 0);
    EXPECT_GE(data().columns.at(2).format, 0);
    EXPECT_GE(data().rows.at(4).format, 0);
    EXPECT_EQ(shown(60000, 1).fillColorIndex, 19);
    EXPECT_EQ(shown(4, 200).font.colorIndex, 49);
    // Where the formatted row crosses the formatted columns both show, in cells of their own.
    EXPECT_EQ(shown(4, 1).fillColorIndex, 19);
    EXPECT_EQ(shown(4, 1).font.colorIndex, 49);
    // Row 5 crosses columns B and C, which makes two cells; the rest of the row and of the columns
    // needs none.
    EXPECT_EQ(cellCount(), 2u);
    EXPECT_EQ(shown(4, 3).fillColorIndex, workbook::kColorIndexNone);
}

TEST_F(FormatTest, AColumnFormattedAfterARowShowsInTheCrossing) {
    // The reverse order of the test above. One row and one column cross in C5 alone, hence a
    // single cell.
    app->Rows("5:5").Font().SetColorIndex(49);
    app->Columns("C:C").Interior().SetColorIndex(19);
    EXPECT_EQ(shown(4, 2).fillColorIndex, 19);
    EXPECT_EQ(shown(4, 2).font.colorIndex, 49);
    EXPECT_EQ(shown(4, 3).fillColorIndex, workbook::kColorIndexNone);
    EXPECT_EQ(cellCount(), 1u);
}

TEST_F(FormatTest, CellsInsideFormattedColumnsChangeToo) {
    app->Range("B7").SetFormulaR1C1("x");
    app->Range("B7").Font().SetBold(true);
    app->Columns("B:B").Font().SetSize(14);
    // B7 already has a format of its own, so the column's size is merged into it. B8 has none and
    // simply shows the column's format, without bold.
    EXPECT_TRUE(shown(6, 1).font.bold);
    EXPECT_EQ(shown(6, 1).font.size, 14);
    EXPECT_EQ(shown(7, 1).font.size, 14);
    EXPECT_FALSE(shown(7, 1).font.bold);
}

TEST_F(FormatTest, IdenticalFormatsShareOneEntry) {
    for (int row = 5; row <= 200; ++row) {
        // arg replaces both markers, so row 5 gives "B5:I5". Odd rows become white and even rows
        // yellow.
        const QString address = QStringLiteral("B%1:I%1").arg(row);
        app->Range(address).Interior().SetColorIndex(row % 2 ? 2 : 19);
        app->Range(address).SetWrapText(true);
    }
    // default, white, white wrapped, yellow, yellow wrapped
    EXPECT_EQ(book->data().formats.size(), 5);
    // formatAt counts from 0: 5 and 7 are the even sheet rows 6 and 8, while 6 is the odd row 7.
    EXPECT_EQ(data().formatAt(5, 1), data().formatAt(7, 8));
    EXPECT_NE(data().formatAt(5, 1), data().formatAt(6, 1));
    // The same format reached another way is the same entry.
    app->Range("K1").SetWrapText(true);
    // Here wrapping comes before the fill, yet the result must be the yellow wrapped entry already
    // in the table. The table's size is checked before this, as the step through wrapped alone may
    // add an entry.
    app->Range("K1").Interior().SetColorIndex(19);
    EXPECT_EQ(data().formatAt(0, 10), data().formatAt(5, 1));
}

TEST_F(FormatTest, FontStyleNamesReadAsBoldAndItalic) {
    // Holds the style as set, the expected bold and italic, and the name read back. Case does not
    // matter, and "General" reads back as "Regular".
    const std::vector<std::tuple<QString, bool, bool, QString>> cases = {
        {"General", false, false, "Regular"},       {"bold", true, false, "Bold"},
        {"Bold Italic", true, true, "Bold Italic"}, {"italic", false, true, "Italic"},
        {"Regular", false, false, "Regular"},
    };
    // The same cell serves every case, so a style must also switch off what the one before it
    // switched on: "Regular" comes right after "italic".
    const auto font = app->Range("B2").Font();
    for (const auto& [style, bold, italic, name] : cases) {
        font.SetFontStyle(style);
        EXPECT_EQ(shown(1, 1).font.bold, bold) << style.toStdString();
        EXPECT_EQ(shown(1, 1).font.italic, italic) << style.toStdString();
        EXPECT_EQ(font.FontStyle(), name);
    }
}

TEST_F(FormatTest, FontSizeNameAndColourAreReadBack) {
    const auto font = app->Range("H2").Font();
    font.SetName("Century Gothic");
    font.SetSize(20);
    font.SetColorIndex(49);
    EXPECT_EQ(font.Name(), "Century Gothic");
    EXPECT_EQ(font.Size(), 20);
    EXPECT_EQ(font.ColorIndex(), 49);
    // The font's colour must not spill over into the fill.
    EXPECT_EQ(app->Range("H2").Interior().ColorIndex(), workbook::kColorIndexNone);
}

TEST_F(FormatTest, OutOfRangeValuesAreRefusedAndChangeNothing) {
    const auto range = app->Range("B2");
    EXPECT_THROW(range.Font().SetSize(0), workbook::AutomationError);
    EXPECT_THROW(range.Font().SetSize(410), workbook::AutomationError);
    EXPECT_THROW(range.Font().SetName("  "), workbook::AutomationError);
    EXPECT_THROW(range.Font().SetColorIndex(57), workbook::AutomationError);
    EXPECT_THROW(range.Interior().SetColorIndex(0), workbook::AutomationError);
    // Number 6 is refused when the border is fetched; with 9 the border exists and it is the value
    // that is refused.
    EXPECT_THROW(range.Borders(6), workbook::AutomationError);
    EXPECT_THROW(range.Borders(9).SetLineStyle(-4115), workbook::AutomationError);
    EXPECT_THROW(range.Borders(9).SetColorIndex(-4142), workbook::AutomationError);
    // The table still holds just the default and no cell was created, so the values are refused
    // before anything is stored.
    EXPECT_EQ(book->data().formats.size(), 1);
    EXPECT_EQ(cellCount(), 0u);
}

TEST_F(FormatTest, EdgesOfARangeGoOnItsOuterCells) {
    const auto range = app->Range("B4:I4");
    // 7 is left, 8 top, 9 bottom, 10 right and 11 the lines between columns, as the checks below
    // confirm.
    for (int edge : {7, 8, 9, 10, 11}) {
        range.Borders(edge).SetLineStyle(workbook::kLineStyleContinuous);
        range.Borders(edge).SetColorIndex(2);
    }
    const workbook::BorderEdge white{workbook::kLineStyleContinuous, 2};
    EXPECT_EQ(shown(3, 1).left, white);
    EXPECT_EQ(shown(3, 1).right, white); // inside vertical
    EXPECT_EQ(shown(3, 8).right, white);
    EXPECT_EQ(shown(3, 8).left, white);
    EXPECT_EQ(shown(3, 4).top, white);
    EXPECT_EQ(shown(3, 4).bottom, white);
    // A4 and the row above share these edges, but the line is stored only in the cells of the
    // range.
    EXPECT_EQ(shown(3, 0).right, workbook::BorderEdge{});
    EXPECT_EQ(shown(2, 4).bottom, workbook::BorderEdge{});
    EXPECT_EQ(range.Borders(11).ColorIndex(), 2);
    // The range is one row high and refuses edge 12 when a line style is set.
    EXPECT_THROW(range.Borders(12).SetLineStyle(1), workbook::AutomationError);
}

TEST_F(FormatTest, ALaterBorderReplacesTheNeighboursLineOnTheSameEdge) {
    app->Range("B4:I4").Borders(9).SetColorIndex(2);
    app->Range("B5:I5").Borders(8).SetLineStyle(1);
    app->Range("B5:I5").Borders(8).SetColorIndex(15);
    // Row 4's bottom and row 5's top are the same edge. Setting the top clears the stored bottom,
    // so the old white line cannot compete with the new one.
    EXPECT_EQ(shown(3, 3).bottom, workbook::BorderEdge{});
    EXPECT_EQ(shown(4, 3).top, (workbook::BorderEdge{workbook::kLineStyleContinuous, 15}));
    // Nothing is stored on B4 itself now; the answer comes from the top of B5 below it.
    EXPECT_EQ(app->Range("B4").Borders(9).ColorIndex(), 15);
    // The outline replaces the sides it lands on.
    app->Range("B4:I5").Borders(7).SetColorIndex(workbook::kColorIndexAutomatic);
    EXPECT_EQ(shown(4, 1).left.colorIndex, workbook::kColorIndexAutomatic);
}

TEST_F(FormatTest, ClearRemovesTextsAndFormatsButKeepsSizes) {
    app->Columns("B:B").SetColumnWidth(10.43);
    app->Rows("2:2").SetRowHeight(34.5);
    app->Range("B2").SetFormulaR1C1("title");
    app->Range("B2").Font().SetSize(20);
    app->Cells().Interior().SetColorIndex(2);
    app->Cells().Clear();
    // After a full clear, cells are gone and sheet and cell are back at entry 0, while width and
    // height stay in the column and row entries.
    EXPECT_EQ(cellCount(), 0u);
    EXPECT_EQ(data().formatAt(1, 1), 0);
    EXPECT_EQ(data().sheetFormat, 0);
    EXPECT_EQ(data().columns.at(1).width, 10.43);
    EXPECT_EQ(data().rows.at(1).height, 34.5);
}

TEST_F(FormatTest, ClearingPartOfASheetShowsTheDefaultThere) {
    app->Cells().Interior().SetColorIndex(2);
    app->Range("B2:C3").SetFormulaR1C1("x");
    app->Range("B2:B3").Clear();
    // The sheet's fill still applies around B2, so the cleared cell has to show the default in
    // spite of it.
    EXPECT_EQ(data().formatAt(1, 1), 0);
    EXPECT_EQ(app->Range("B2").FormulaR1C1(), "");
    EXPECT_EQ(app->Range("C2").FormulaR1C1(), "x");
    // C2, next to the cleared cells, and D2, never written to, must both keep the sheet's fill.
    EXPECT_EQ(shown(1, 2).fillColorIndex, 2);
    EXPECT_EQ(shown(1, 3).fillColorIndex, 2);
}

} // namespace
