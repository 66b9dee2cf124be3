/*
 * Checks how a built phone list is divided over printed pages. planPages is tested on bare row
 * heights; the other tests build a sheet from rows and paper settings and compare its column
 * widths, or the bands, directory blocks, text size and footers of a PagePainter, with expected
 * values. Some also paint to a PDF in memory and count its pages, so that plan and output must
 * agree. Column widths are settled when the sheet is built and the page division when the painter
 * is made, so both are given paper settings.
 */
#include "phonelist/store/SheetTitle.h"
#include "report/files/SheetExport.h"
#include "report/paper/ColumnFitting.h"
#include "report/paper/DirectoryPages.h"
#include "report/paper/PagePainter.h"
#include "report/paper/PagePlan.h"
#include "tests/support/PhoneListFixture.h"
#include "tests/support/PhoneListSheets.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Workbook.h"
#include "workbook/render/SheetGeometry.h"
#include "workbook/render/TextLayout.h"
#include "workbook/render/TextMetrics.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <numeric>

namespace {

using report::Layout;
using report::PageBand;
using report::PaperSettings;
using tests::Row;

constexpr int kHeaderRow = 3;
constexpr int kFirstDataRow = 4;

// Rows of one line each, all alike but for their number.
std::vector<Row> plainRows(int count) {
    // Field order: last name, first name, spouse and kids, address, three telephone numbers,
    // e-mail. Short and empty texts keep a row at one line, which the page counts below rely on.
    std::vector<Row> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        rows[size_t(i)] = {QStringLiteral("Surname%1").arg(i),
                           QStringLiteral("Given"),
                           QString(),
                           QStringLiteral("1 High Street"),
                           QStringLiteral("01632 960001"),
                           QString(),
                           QString(),
                           QStringLiteral("given@example.org")};
    return rows;
}

// Values that break in the sheet's own widths: long numbers, long e-mails, a long address.
std::vector<Row> awkwardWidthRows() {
    // Ten copies of 31 characters give 310, cut to 300. The cut falls right after Wolverhampton,
    // so the text still ends in a whole word.
    QString address;
    while (address.size() < 300)
        address += QStringLiteral("Flat 12 Wolverhampton Crescent ");
    address.truncate(300);
    return {
        {QStringLiteral("Featherstonehaugh-Smythe"), QStringLiteral("Maximiliane"),
         QStringLiteral("Bartholomew, Anastasia"), address, QStringLiteral("+49 30 / 1234567"),
         QStringLiteral("090-1234-5678"), QStringLiteral("+353 (0)87 123 4567"),
         QStringLiteral("siobhan.featherstonehaugh@example.ie")},
        {QStringLiteral("Ng"), QStringLiteral("Al"), QString(), QStringLiteral("2 Low Road"),
         QStringLiteral("1"), QString(), QString(), QStringLiteral("al@example.org")},
    };
}

// The stamp is fixed because its text runs on past its column and adds to the printed width;
// another length could change the scales expected below. tests::plainRows is not the plainRows
// above, which takes a count.
report::BuiltSheet built(const std::vector<Row>& rows, const PaperSettings& paper) {
    return report::buildSheet(workbook::Engine(),
                              {tests::plainRows(rows), phonelist::defaultSheetTitle(),
                               QStringLiteral("11/22/2014 6:31:33 PM")},
                              paper);
}

int pdfPages(const report::PagePainter& painter) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer completes the PDF when it is destroyed, so this scope must close before the
        // buffer is read.
        QPdfWriter writer(&buffer);
        painter.paint(writer);
    }
    // The word boundary keeps the /Pages tree nodes out of the count, leaving the page objects
    // themselves.
    return int(QString::fromLatin1(buffer.data())
                   .count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}

TEST(PagePlan, BreaksBetweenRowsAndRepeatsTheHeader) {
    // Title rows 0 to 2, the header 3, then five rows of 10: a page holds 40.
    const std::vector<int> heights{5, 5, 5, 5, 10, 10, 10, 10, 10};
    const auto pages = report::planPages(0, heights, kHeaderRow, 40);
    ASSERT_EQ(pages.size(), 2u);
    // A PageBand is first row, last row, the pixels of the first row already printed, and height.
    // Rows 0 to 5 take 20 + 20 = 40, so a page may be filled exactly; rows 6 to 8 follow the
    // repeated header with 5 + 30.
    EXPECT_EQ(pages[0].bands, (std::vector<PageBand>{{0, 5, 0, 40}}));
    EXPECT_EQ(pages[1].bands, (std::vector<PageBand>{{3, 3, 0, 5}, {6, 8, 0, 30}}));
}

TEST(PagePlan, CutsOnlyARowTallerThanAPage) {
    // Row 4 is 100 tall on pages of 40: it starts on a fresh page and is cut there, 35
    // beside the repeated header each time; row 5 needs a page of its own after the last.
    const std::vector<int> heights{5, 5, 5, 5, 100, 10};
    const auto pages = report::planPages(0, heights, kHeaderRow, 40);
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_EQ(pages[0].bands, (std::vector<PageBand>{{0, 3, 0, 20}}));
    // The header and the row's first piece lie one below the other: one band.
    EXPECT_EQ(pages[1].bands, (std::vector<PageBand>{{3, 4, 0, 40}}));
    EXPECT_EQ(pages[2].bands, (std::vector<PageBand>{{3, 3, 0, 5}, {4, 4, 35, 35}}));
    // The pieces are 35 + 35 + 30 = 100. This page has 5 left, too little for row 5 at 10, and a
    // row that fits on a page is not cut.
    EXPECT_EQ(pages[3].bands, (std::vector<PageBand>{{3, 3, 0, 5}, {4, 4, 70, 30}}));
    EXPECT_EQ(pages[4].bands, (std::vector<PageBand>{{3, 3, 0, 5}, {5, 5, 0, 10}}));
}

// Row 0 takes 35 of 38, so the header at 5 does not fit and opens the second page in its own
// place. Repeating it there as well would print it twice; the band is 5 + 10 = 15.
TEST(PagePlan, AHeaderPushedOffTheFirstPageIsNotShownTwice) {
    const std::vector<int> heights{35, 5, 10};
    const auto pages = report::planPages(0, heights, 1, 38);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].bands, (std::vector<PageBand>{{0, 0, 0, 35}}));
    EXPECT_EQ(pages[1].bands, (std::vector<PageBand>{{1, 2, 0, 15}}));
}

// Here the header is 50 tall on pages of 40. Rows 0 to 2 have the first page, the header fills the
// second, and its last 10 go on the third with rows 4 and 5, 10 + 10 + 10 = 30. A repeated copy
// would fill the page and leave no space for the rows after it.
TEST(PagePlan, RepeatsNoRowThatLeavesNoRoom) {
    const std::vector<int> heights{5, 5, 5, 50, 10, 10};
    const auto pages = report::planPages(0, heights, kHeaderRow, 40);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[1].bands, (std::vector<PageBand>{{3, 3, 0, 40}}));
    EXPECT_EQ(pages[2].bands, (std::vector<PageBand>{{3, 5, 40, 30}}));
}

struct PaperCase {
    const char* name;
    int rows;
    PaperSettings paper;
    int pages;
    double textPoints; // 10 at full size; less where the page is narrower than the sheet
};

void PrintTo(const PaperCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr PaperSettings kPages{Layout::Pages};
constexpr PaperSettings kLetterPortrait{Layout::Pages, report::ColumnWidths::AsLaidOut,
                                        report::Paper::Letter, report::Orientation::Portrait};
constexpr PaperSettings kA4Portrait{Layout::Pages, report::ColumnWidths::AsLaidOut,
                                    report::Paper::A4, report::Orientation::Portrait};

class PagesLayout : public ::testing::TestWithParam<PaperCase> {};

// A4 landscape at full size: 697 px a page; the title block and header take 86, a row 17, so
// the first page holds 35 rows and each later one 39 below the header.
TEST_P(PagesLayout, PutsWholeRowsUnderTheHeaderOnEveryPage) {
    const PaperCase& c = GetParam();
    const report::BuiltSheet sheet = built(plainRows(c.rows), c.paper);
    const report::PagePainter painter(sheet.sheet(), c.paper);
    EXPECT_NEAR(painter.textPoints(), c.textPoints, 0.05);
    ASSERT_EQ(painter.pageCount(), c.pages);

    const workbook::WorksheetData& data = sheet.workbook->data().sheets.at(0);
    const QRectF printable = painter.pageLayout().paintRect(QPageLayout::Point);
    // Paper height in points becomes sheet pixels: 96/72 pixels to the point, then enlarged by the
    // shrink factor, since text at 7.11 points instead of 10 puts more of the sheet on the same
    // paper.
    const double pageHeight = printable.height() * 96 / 72 * 10 / painter.textPoints();
    // The next data row still to be printed. It ties the pages together, so a skipped, repeated or
    // misplaced row fails at the band where it happens.
    int nextRow = kFirstDataRow;
    for (int page = 1; page <= painter.pageCount(); ++page) {
        const auto& bands = painter.plannedPages()[size_t(page - 1)].bands;
        ASSERT_FALSE(bands.empty());
        // The title block and header open the first page, the header each later one.
        if (page == 1) {
            EXPECT_EQ(bands.front().firstRow, 0);
            EXPECT_GE(bands.front().lastRow, kHeaderRow);
        } else {
            // The repeated header is a band of its own because the rows after it do not adjoin row
            // 3.
            EXPECT_EQ(bands.front(), (PageBand{kHeaderRow, kHeaderRow, 0, 18}));
        }
        int height = 0;
        for (const PageBand& band : bands) {
            height += band.height;
            EXPECT_EQ(band.skip, 0) << "a row was cut on page " << page;
            int rows = 0;
            for (int row = band.firstRow; row <= band.lastRow; ++row)
                rows += workbook::rowPixels(data, row);
            EXPECT_EQ(rows, band.height);
            if (band.lastRow >= kFirstDataRow) {
                // The first page's band starts at row 0, so its start is raised to 4. With 35 rows
                // on that page the band ends at row 38 and the next one has to start at 39.
                EXPECT_EQ(std::max(band.firstRow, kFirstDataRow), nextRow);
                nextRow = band.lastRow + 1;
            }
        }
        EXPECT_LE(height, pageHeight) << "page " << page;
        EXPECT_EQ(painter.footerOf(page), QStringLiteral("Page %1 of %2").arg(page).arg(c.pages));
    }
    EXPECT_EQ(nextRow, kFirstDataRow + c.rows) << "every row printed once, in order";
    // The 5000-row case is checked by its plan alone, without painting a PDF.
    if (c.rows <= 500) {
        EXPECT_EQ(pdfPages(painter), c.pages);
    }
}

// With 35 rows on the first page and 39 on later ones, 36 rows need 2 pages, 500 need 1 + 12 (465
// / 39 rounded up) and 5000 need 1 + 128. In portrait the width sets the scale: 659 / 927 x 10
// gives 7.11 points, 681 / 927 x 10 gives 7.35.
INSTANTIATE_TEST_SUITE_P(
    Cases, PagesLayout,
    ::testing::Values(
        PaperCase{"oneRow", 1, kPages, 1, 10}, PaperCase{"firstPageFull", 35, kPages, 1, 10},
        PaperCase{"firstBreak", 36, kPages, 2, 10}, PaperCase{"forty", 40, kPages, 2, 10},
        PaperCase{"fortyOne", 41, kPages, 2, 10}, PaperCase{"fiveHundred", 500, kPages, 13, 10},
        PaperCase{"fiveThousand", 5000, kPages, 129, 10},
        // The sheet is 927 px wide with the stamp's run-on column, portrait
        // pages 659 (A4) and 681 (Letter) wide and 1026 and 960 tall.
        PaperCase{"a4Portrait", 500, kA4Portrait, 6, 7.11},
        PaperCase{"letterPortrait", 500, kLetterPortrait, 7, 7.35}),
    [](const auto& info) { return std::string(info.param.name); });

// In pixels, 86 + 20 x 17 = 426 leaves 271 on the first page, too little for the tall row's 546.
// The second page takes 18 + 546 and seven rows of 17, which leaves three of the 31 rows for a
// third page.
TEST(PagesLayout, KeepsATallRowWhole) {
    std::vector<Row> rows = plainRows(30);
    rows.insert(rows.begin() + 20, tests::longTextRow(20000));
    const report::BuiltSheet sheet = built(rows, kPages);
    const report::PagePainter painter(sheet.sheet(), kPages);
    // Row 25 (the 21st) is 409.5 pt: it moves to the second page whole, under the header,
    // and the rows after it follow until the page is full.
    ASSERT_EQ(painter.pageCount(), 3);
    const auto& second = painter.plannedPages()[1].bands;
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1].firstRow, kFirstDataRow + 20);
    EXPECT_EQ(second[1].skip, 0);
    EXPECT_EQ(painter.plannedPages()[2].bands.at(1).skip, 0);
}

// 500 rows of 17 and the 86 above them make 8586 pixels, where a page at full size holds 697, so
// the text shrinks to roughly 0.8 points.
TEST(OnePageLayout, IsTheSheetFittedToOnePageAsBefore) {
    const report::BuiltSheet sheet = built(plainRows(500), {});
    const report::PagePainter painter(sheet.sheet(), {});
    EXPECT_EQ(painter.pageCount(), 1);
    EXPECT_LT(painter.textPoints(), 1.0);
    EXPECT_EQ(pdfPages(painter), 1);
}

// Wrapping depends on the font, so this has to match the font of the sheet's data cells, or the
// line counts below would not be those of the sheet.
workbook::TextMetrics listMetrics() {
    workbook::FontFormat font;
    font.name = QStringLiteral("Century Gothic");
    font.size = 10;
    return workbook::TextMetrics(font);
}

// The lines a cell of the built sheet shows its text in.
QStringList shownLines(const report::BuiltSheet& sheet, int row, int field) {
    // Fields start in sheet column 1, hence field + 1. The width is read back from the built
    // sheet, so the lines follow the width in use, fitted or laid out.
    const workbook::WorksheetData& data = sheet.workbook->data().sheets.at(0);
    const QString text = data.cells.at(row).at(field + 1).text;
    const int pixels = workbook::columnPixels(data, field + 1);
    return workbook::layoutLines(text, listMetrics(), true, workbook::wrapWidth(pixels));
}

struct FittingCase {
    const char* name;
    PaperSettings paper;
    std::vector<int> wholeFields;    // shown on one line in every row
    std::vector<int> wordWiseFields; // broken only between words
};

void PrintTo(const FittingCase& c, std::ostream* os) {
    *os << c.name;
}

class FittedColumns : public ::testing::TestWithParam<FittingCase> {};

TEST_P(FittedColumns, BreakNoNumberEmailOrWord) {
    const FittingCase& c = GetParam();
    const std::vector<Row> rows = awkwardWidthRows();
    const report::BuiltSheet sheet = built(rows, c.paper);
    const workbook::WorksheetData& data = sheet.workbook->data().sheets.at(0);
    for (int i = 0; i < int(rows.size()); ++i) {
        // A blank cell has to count as one line too: the second row is blank in fields 5 and 6.
        for (const int field : c.wholeFields)
            EXPECT_EQ(shownLines(sheet, kFirstDataRow + i, field).size(), 1)
                << "row " << i << " field " << field;
        for (const int field : c.wordWiseFields) {
            const QString text = rows[size_t(i)][size_t(field)].value_or(QString());
            // A line broken inside a word yields a piece that is not in this list: Wolverham at a
            // line's end would fail, Wolverhampton passes.
            const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
            for (const QString& line : shownLines(sheet, kFirstDataRow + i, field)) {
                for (const QString& piece : line.split(u' ', Qt::SkipEmptyParts))
                    EXPECT_TRUE(words.contains(piece))
                        << "broken word \"" << piece.toStdString() << "\" in field " << field;
            }
        }
    }
    // Address and Spouse/Kids give way but never below their own widths.
    for (const int column : {3, 4})
        EXPECT_GE(data.columns.at(column).width, report::laidOutWidths()[size_t(column)]);
    const report::PagePainter painter(sheet.sheet(), c.paper);
    // Columns 0 to 8 in pixels become points at full size, then shrink with the text: 927 pixels
    // are 695.25 points, and at 7.11 they print about 494.3 wide. The check allows half a point
    // over.
    const double sheetWidth = workbook::rangePixelSize(data, {{0, 0}, {0, 8}}).width() * 72 / 96.0;
    EXPECT_LE(sheetWidth * painter.textPoints() / 10,
              painter.pageLayout().paintRect(QPageLayout::Point).width() + 0.5);
}

constexpr PaperSettings kFitted{Layout::OnePage, report::ColumnWidths::Fitted};
constexpr PaperSettings kFittedPages{Layout::Pages, report::ColumnWidths::Fitted};
constexpr PaperSettings kFittedPortrait{Layout::Pages, report::ColumnWidths::Fitted,
                                        report::Paper::A4, report::Orientation::Portrait};

INSTANTIATE_TEST_SUITE_P(
    Cases, FittedColumns,
    ::testing::Values(FittingCase{"fittedOnePage", kFitted, {0, 1, 4, 5, 6, 7}, {2, 3}},
                      FittingCase{"fittedPages", kFittedPages, {0, 1, 4, 5, 6, 7}, {2, 3}},
                      FittingCase{"fittedPortrait", kFittedPortrait, {0, 1, 4, 5, 6, 7}, {2, 3}},
                      // The sheet's own widths but for the names, which never wrap in pages.
                      FittingCase{"laidOutPages", kPages, {0, 1}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same rows may widen the name columns when printed in pages, but the one-page default has to
// leave the laid-out widths exactly as they are.
TEST(FittedColumns, AsLaidOutOnOnePageAreTheSheetsOwn) {
    const report::BuiltSheet sheet = built(awkwardWidthRows(), {});
    const workbook::WorksheetData& data = sheet.workbook->data().sheets.at(0);
    for (int column = 0; column < report::kSheetColumns; ++column)
        EXPECT_DOUBLE_EQ(data.columns.at(column).width, report::laidOutWidths()[size_t(column)]);
}

constexpr PaperSettings kDirectory{Layout::Directory};

std::vector<Row> namedRows(const std::vector<std::pair<const char*, const char*>>& names) {
    std::vector<Row> rows = plainRows(int(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        rows[i][0] = QString::fromUtf8(names[i].first);
        rows[i][1] = QString::fromUtf8(names[i].second);
    }
    return rows;
}

// The rows arrive as Smith, Brown, Smith, Able. The two Smiths, apart in the list, must come
// together with Adam first, under a single heading.
TEST(DirectoryLayout, SortsByLastThenFirstNameUnderOneHeadingALetter) {
    const std::vector<Row> rows =
        namedRows({{"Smith", "Zoe"}, {"Brown", "Carl"}, {"Smith", "Adam"}, {"Able", "Ann"}});
    const report::BuiltSheet sheet = built(rows, kDirectory);
    const report::PagePainter painter(sheet.sheet(), kDirectory);
    ASSERT_NE(painter.directory(), nullptr);
    QStringList shown;
    for (const auto& block : painter.directory()->blocks()) {
        if (!block.heading.isEmpty())
            shown << QStringLiteral("[%1]").arg(block.heading);
        else
            shown << block.lines.front().text;
    }
    EXPECT_EQ(shown, (QStringList{"[A]", "Able, Ann", "[B]", "Brown, Carl", "[S]", "Smith, Adam",
                                  "Smith, Zoe"}));
    // The name, the labelled number and the e-mail; no address.
    const auto& person = painter.directory()->blocks().at(1).lines;
    // Block 0 is the heading A, so block 1 is Able, Ann. The blank fields of the row give no line
    // either, which leaves three.
    ASSERT_EQ(person.size(), 3u);
    EXPECT_EQ(person[1].label, QStringLiteral("Home"));
    EXPECT_EQ(person[1].text, QStringLiteral("01632 960001"));
    EXPECT_EQ(person[2].text, QStringLiteral("given@example.org"));
    EXPECT_EQ(painter.pageCount(), 1);
    EXPECT_EQ(painter.footerOf(1), QStringLiteral("Page 1 of 1"));
}

struct DirectoryCase {
    const char* name;
    PaperSettings paper;
    int columns;
};

void PrintTo(const DirectoryCase& c, std::ostream* os) {
    *os << c.name;
}

class DirectoryColumns : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(DirectoryColumns, FitAcrossThePageAtNinePointsInFewerPagesThanPages) {
    const DirectoryCase& c = GetParam();
    const std::vector<Row> rows = tests::sampleListRows(500);
    const report::BuiltSheet sheet = built(rows, c.paper);
    const report::PagePainter directory(sheet.sheet(), c.paper);
    // The comparison reuses the sheet built for the directory and changes the layout alone, so
    // paper and column widths are the same on both sides.
    PaperSettings pages = c.paper;
    pages.layout = Layout::Pages;
    const report::PagePainter full(sheet.sheet(), pages);
    EXPECT_EQ(directory.directory()->columnCount(), c.columns);
    EXPECT_GE(directory.textPoints(), 9);
    EXPECT_LT(directory.pageCount(), full.pageCount());
    int people = 0;
    int page = 0;
    // Blocks with an empty heading are people, the others letters. Their pages count from 0 and
    // may not go back, so the last block's page plus 1 has to equal the page count.
    for (const auto& block : directory.directory()->blocks()) {
        people += block.heading.isEmpty() ? 1 : 0;
        EXPECT_GE(block.page, page) << "blocks run on in page order";
        page = block.page;
    }
    EXPECT_EQ(people, 500);
    EXPECT_EQ(page + 1, directory.pageCount());
    EXPECT_EQ(pdfPages(directory), directory.pageCount());
}

constexpr PaperSettings kDirectoryPortrait{Layout::Directory, report::ColumnWidths::AsLaidOut,
                                           report::Paper::A4, report::Orientation::Portrait};
constexpr PaperSettings kDirectoryLetter{Layout::Directory, report::ColumnWidths::AsLaidOut,
                                         report::Paper::Letter, report::Orientation::Landscape};

INSTANTIATE_TEST_SUITE_P(Cases, DirectoryColumns,
                         ::testing::Values(DirectoryCase{"a4Landscape", kDirectory, 3},
                                           DirectoryCase{"a4Portrait", kDirectoryPortrait, 2},
                                           DirectoryCase{"letterLandscape", kDirectoryLetter, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
