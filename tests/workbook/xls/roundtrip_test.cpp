/*
 * Builds workbooks in memory, writes them to XLS bytes, reads those bytes back and checks that
 * what the sheets show has not changed. One varied workbook from everyFormat serves three of the
 * tests; the others build their own: a single empty sheet, a list close to the row limit, and
 * print settings, two of which the writer must refuse. expectSameWorkbook walks two workbooks side
 * by side and hands each pair of formats to expectSameFormat, which compares them by value,
 * because the same format may have different indexes in the written and the read table.
 */
#include "workbook/xls/XlsReader.h"
#include "workbook/xls/XlsWriter.h"

#include "tests/support/SampleSheets.h"

#include <gtest/gtest.h>

using namespace workbook;

namespace {

using tests::withEdges;

// A workbook that uses every format the file keeps, on two sheets.
WorkbookData everyFormat() {
    WorkbookData workbook;
    // The format numbers stored in the sheets below are positions in this table, so they mean
    // something only together with this workbook.
    FormatTable& formats = workbook.formats;

    const CellFormat sheetBase = tests::listBaseFormat();

    const CellFormat title = tests::listTitleFormat(sheetBase);
    // withEdges takes the edges in the order left, top, right, bottom, each as line style and
    // colour index. Here left and right use colour 2, the top is automatic and the bottom uses 15.
    const CellFormat header = withEdges(tests::listHeaderFormat(sheetBase), {1, 2},
                                        {1, kColorIndexAutomatic}, {1, 2}, {1, 15});
    // The right edge has no line but still carries colour 15; the format read back must compare
    // equal to this one all the same.
    CellFormat band =
        withEdges(sheetBase, {1, kColorIndexAutomatic}, {1, 15}, {kLineStyleNone, 15}, {1, 15});
    band.wrapText = true;
    band.fillColorIndex = 19;
    // Copied after band is complete, so odd shares its edges and wrapping and differs in fill,
    // italics and the hidden formula flag.
    CellFormat odd = band;
    odd.fillColorIndex = 2;
    odd.font.italic = true;
    odd.formulaHidden = true;
    CellFormat automaticFill = sheetBase;
    automaticFill.fillColorIndex = kColorIndexAutomatic;
    // The accented letter in the font name and the half point in the size would show a name cut to
    // ASCII or a size rounded to whole points.
    automaticFill.font.name = QStringLiteral("Liberation Sans \u00c9tude");
    automaticFill.font.size = 11.5;
    // Starts from a plain CellFormat, not from sheetBase, so it takes over none of the list's font
    // or edges.
    CellFormat noFill;
    noFill.fillColorIndex = kColorIndexNone;
    noFill.font.colorIndex = 56;
    noFill.locked = true;
    CellFormat unused;
    unused.fillColorIndex = 33;
    formats.intern(unused); // in the table but on no cell: must not disturb the rest

    WorksheetData list;
    list.name = QStringLiteral("Phone List");
    list.sheetFormat = formats.intern(sheetBase);
    tests::setListColumnWidths(list);
    // Only the format is assigned, so any width already set for column 10 stays as it was.
    list.columns[10].format = formats.intern(noFill);
    list.columns[12] = ColumnInfo{0.5, formats.intern(automaticFill)};
    // The last column an XLS sheet has, at the greatest width Excel allows.
    list.columns[255].width = 255;
    const double heights[] = {11.25, 34.5, 5.25, 13.5, 14};
    for (int r = 0; r < 5; ++r)
        list.rows[r] = RowInfo{heights[r], true, -1};
    list.rows[7] = RowInfo{27.75, true, -1}; // auto-fitted
    // A row with a format but no height of its own: -1 stands for unset, as it does for the format
    // in the rows above. Row 41 has both, with the greatest row height Excel allows.
    list.rows[40] = RowInfo{-1, false, formats.intern(band)};
    list.rows[41] = RowInfo{409.5, true, formats.intern(noFill)};

    list.cells[1][1] =
        Cell{QStringLiteral("Our Organization's Telephone List"), formats.intern(title)};
    list.cells[1][7] = Cell{QStringLiteral("Last Updated"), formats.intern(title)};
    list.cells[1][8] =
        Cell{QStringLiteral("11/22/2014 6:31:33 PM"),
             formats.intern(withEdges(sheetBase, {}, {}, {}, {1, kColorIndexAutomatic}))};
    for (int c = 0; c < 8; ++c)
        list.cells[3][c + 1] =
            Cell{QString::fromLatin1(tests::kListCaptions[c]), formats.intern(header)};
    // Several of these look like a number, a formula or a date and must still come back as plain
    // text. The others cover Latin, Japanese and surrogate pair characters, a text of more than
    // 300 characters, an empty one, and spaces at both ends.
    const QString texts[] = {QStringLiteral("0123 456"),
                             QStringLiteral("+44 20 7946 0958"),
                             QStringLiteral("=SUM(A1:A2)"),
                             QStringLiteral("12/05"),
                             QStringLiteral("M\u00fcller-L\u00fcdenscheidt"),
                             QStringLiteral("\u5c71\u7530 \u592a\u90ce"),
                             QStringLiteral("\u260e \U0001F4DE call"),
                             QString(300, u'w') + QStringLiteral("|end"),
                             QString(),
                             QStringLiteral("  spaced  ")};
    // Runs on across rows, so the ten texts shift against the eight columns: row 4 takes texts 0
    // to 7, row 5 starts with text 8, the empty one. Each text therefore appears under both band
    // and odd.
    int t = 0;
    for (int r = 4; r < 20; ++r) {
        for (int c = 1; c <= 8; ++c)
            list.cells[r][c] = Cell{texts[t++ % 10], formats.intern(r % 2 ? band : odd)};
    }
    // Every seventh character is Cyrillic and the rest are Latin letters: i = 0 gives U+0430, i =
    // 1 gives 'b', i = 7 gives U+0437. The text is as long as a cell may hold and cannot be stored
    // with one byte per character.
    QString longest;
    for (int i = 0; i < kMaxCellTextLength; ++i)
        longest += QChar(i % 7 ? u'a' + i % 26 : 0x0430 + i % 32);
    list.cells[300][3] = Cell{longest, formats.intern(odd)};
    // The bottom right corner of an XLS sheet, with format 0, the default one.
    list.cells[65535][255] = Cell{QStringLiteral("last cell"), 0};
    // The active cell lies inside the selected range but is not its first cell, so the two have to
    // be kept separately.
    list.selection = {{3, 1}, {19, 8}};
    list.activeCell = {5, 1};
    // The factor 72 turns inches into points: 0.7 becomes 50.4 and 0.5 becomes 36.
    list.page.leftMargin = list.page.rightMargin = 0.7 * 72;
    list.page.topMargin = list.page.bottomMargin = 0.5 * 72;
    list.page.headerMargin = list.page.footerMargin = 0;
    list.page.orientation = 2;
    list.page.zoomEnabled = false;
    list.defaultRowHeight = 15;
    workbook.sheets.push_back(list);

    WorksheetData second;
    second.name = QStringLiteral("Zw\u00f6lf 'Notes' & more");
    second.cells[0][0] =
        Cell{QStringLiteral("Our Organization's Telephone List"), formats.intern(header)};
    // An empty text with a format is still a cell. Dropping it would change the cell count that
    // expectSameWorkbook compares.
    second.cells[2][1] = Cell{QString(), formats.intern(noFill)};
    // The orientation and left margin differ from those of the first sheet, so page settings
    // stored with the wrong sheet are noticed.
    second.page.orientation = 1;
    second.page.zoom = 85;
    second.page.fitToPagesWide = 2;
    second.page.fitToPagesTall = 0;
    second.page.printComments = 1;
    second.page.leftMargin = 21.6;
    second.defaultColumnWidth = 10.71;
    second.selection = {{2, 1}, {2, 1}};
    second.activeCell = {2, 1};
    workbook.sheets.push_back(second);

    WorksheetData third;
    third.name = QStringLiteral("Empty");
    third.page.printComments = 16;
    workbook.sheets.push_back(third);
    // Counted from zero, so this is the second sheet; a reader that ignored the value and chose
    // the first would fail.
    workbook.activeSheet = 1;
    return workbook;
}

// The range checks come first because at() needs a valid index, and a negative one means that no
// format was read. A failed ASSERT leaves only this helper; the caller goes on with its next
// comparison. The where text names the place in the failure message.
void expectSameFormat(const WorkbookData& a, int fa, const WorkbookData& b, int fb,
                      const QString& where) {
    ASSERT_GE(fb, 0) << qPrintable(where);
    ASSERT_LT(fb, b.formats.size()) << qPrintable(where);
    EXPECT_TRUE(a.formats.at(fa) == b.formats.at(fb)) << qPrintable(where);
}

// Equal as the sheet shows: the same texts and formats in every cell, row and column.
void expectSameWorkbook(const WorkbookData& a, const WorkbookData& b) {
    // The loop below indexes b.sheets by positions of a.sheets, so the counts must agree before it
    // starts.
    ASSERT_EQ(a.sheets.size(), b.sheets.size());
    EXPECT_EQ(a.activeSheet, b.activeSheet);
    for (size_t s = 0; s < a.sheets.size(); ++s) {
        const WorksheetData& x = a.sheets[s];
        const WorksheetData& y = b.sheets[s];
        EXPECT_EQ(x.name, y.name);
        expectSameFormat(a, x.sheetFormat, b, y.sheetFormat,
                         x.name + QStringLiteral(" sheet format"));
        EXPECT_EQ(x.page, y.page) << qPrintable(x.name);
        EXPECT_EQ(x.selection, y.selection) << qPrintable(x.name);
        EXPECT_EQ(x.activeCell, y.activeCell) << qPrintable(x.name);
        EXPECT_EQ(x.defaultColumnWidth, y.defaultColumnWidth) << qPrintable(x.name);
        EXPECT_EQ(x.defaultRowHeight, y.defaultRowHeight) << qPrintable(x.name);

        // Equal sizes, together with each key of x being found in y, mean that y has no extra
        // columns. Rows and cells are checked in the same way.
        ASSERT_EQ(x.columns.size(), y.columns.size()) << qPrintable(x.name);
        for (const auto& [c, info] : x.columns) {
            ASSERT_TRUE(y.columns.count(c)) << c;
            EXPECT_EQ(info.width, y.columns.at(c).width) << c;
            // A negative format means that the column has none of its own. Both sides must agree
            // on that before the formats themselves are compared.
            EXPECT_EQ(info.format < 0, y.columns.at(c).format < 0) << c;
            if (info.format >= 0)
                expectSameFormat(a, info.format, b, y.columns.at(c).format,
                                 QStringLiteral("column %1").arg(c));
        }
        ASSERT_EQ(x.rows.size(), y.rows.size()) << qPrintable(x.name);
        for (const auto& [r, info] : x.rows) {
            ASSERT_TRUE(y.rows.count(r)) << r;
            const RowInfo& other = y.rows.at(r);
            EXPECT_EQ(info.height, other.height) << r;
            EXPECT_EQ(info.customHeight, other.customHeight) << r;
            EXPECT_EQ(info.format < 0, other.format < 0) << r;
            if (info.format >= 0)
                expectSameFormat(a, info.format, b, other.format, QStringLiteral("row %1").arg(r));
        }
        ASSERT_EQ(x.cells.size(), y.cells.size()) << qPrintable(x.name);
        for (const auto& [r, row] : x.cells) {
            ASSERT_TRUE(y.cells.count(r)) << r;
            ASSERT_EQ(row.size(), y.cells.at(r).size()) << r;
            for (const auto& [c, cell] : row) {
                const QString where =
                    QStringLiteral("%1 row %2 column %3").arg(x.name).arg(r).arg(c);
                ASSERT_TRUE(y.cells.at(r).count(c)) << qPrintable(where);
                const Cell& other = y.cells.at(r).at(c);
                EXPECT_EQ(cell.text, other.text) << qPrintable(where);
                expectSameFormat(a, cell.format, b, other.format, where);
            }
        }
        // formatAt is also asked at positions that hold no cell, for every column of a few chosen
        // rows: some in the list, the formatted rows 40 and 41, row 60, which has no entry at all,
        // and the last row.
        for (int r : {0, 1, 4, 5, 40, 41, 60, 65535})
            for (int c = 0; c < kMaxColumns; ++c)
                expectSameFormat(
                    a, x.formatAt(r, c), b, y.formatAt(r, c),
                    QStringLiteral("%1 shown at row %2 column %3").arg(x.name).arg(r).arg(c));
    }
}
} // namespace

TEST(XlsRoundTrip, EveryFormatReadsBackAsWritten) {
    const WorkbookData written = everyFormat();
    const WorkbookData read = xls::readWorkbook(xls::writeWorkbook(written));
    expectSameWorkbook(written, read);
}

// everyFormat interns an unused format before the sheet's own. Index 1 for the sheet format
// therefore also shows that the unused entry takes no place ahead of it.
TEST(XlsRoundTrip, ReadFormatsKeepTheOrderOfFirstUse) {
    const WorkbookData read = xls::readWorkbook(xls::writeWorkbook(everyFormat()));
    // Default, then the sheet format, then each format as the first sheet meets it.
    EXPECT_TRUE(read.formats.at(0) == CellFormat{});
    EXPECT_EQ(read.sheets[0].sheetFormat, 1);
    // The expected font and fill come from listBaseFormat, so a change there has to be repeated
    // here.
    EXPECT_EQ(read.formats.at(1).font.name, QStringLiteral("Century Gothic"));
    EXPECT_EQ(read.formats.at(1).fillColorIndex, 2);
}

// Holds only if the writer gives the same bytes for the same workbook and the reader keeps
// everything the writer puts out. The bytes are compared inside EXPECT_TRUE so that a failure does
// not print both files.
TEST(XlsRoundTrip, SavingAReadWorkbookGivesTheSameFile) {
    const QByteArray first = xls::writeWorkbook(everyFormat());
    const QByteArray second = xls::writeWorkbook(xls::readWorkbook(first));
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
}

TEST(XlsRoundTrip, DefaultWorkbookOfOneEmptySheet) {
    WorkbookData workbook;
    workbook.sheets.push_back(WorksheetData{});
    workbook.sheets[0].name = QStringLiteral("Sheet1");
    const WorkbookData read = xls::readWorkbook(xls::writeWorkbook(workbook));
    expectSameWorkbook(workbook, read);
    // Default widths and heights must not turn into column or row entries, and the table must hold
    // nothing but the default format.
    EXPECT_TRUE(read.sheets[0].columns.empty());
    EXPECT_TRUE(read.sheets[0].rows.empty());
    EXPECT_EQ(read.formats.size(), 1);
}

TEST(XlsRoundTrip, LargestListOfTextsRoundTrips) {
    constexpr int kRows = 65532;
    WorkbookData workbook;
    workbook.sheets.push_back(WorksheetData{});
    WorksheetData& sheet = workbook.sheets[0];
    sheet.name = QStringLiteral("Phone List");
    CellFormat wrapped;
    wrapped.wrapText = true;
    const int format = workbook.formats.intern(wrapped);
    const QString tails[] = {QStringLiteral("plain"),
                             QStringLiteral("Gr\u00fc\u00dfe \u2013 K\u00f6ln"),
                             QStringLiteral("\u65e5\u672c\u8a9e \U0001F4DE"), QString(270, u'L')};
    // The row and column in front make every text different, so 65,532 rows of 8 give 524,256
    // separate strings. The four tails alternate along both rows and columns, and each row holds
    // each of them twice.
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < 8; ++c)
            sheet.cells[r][c] =
                Cell{QStringLiteral("%1-%2 ").arg(r).arg(c) + tails[(r + c) % 4], format};
    }
    const QByteArray file = xls::writeWorkbook(workbook);
    const WorkbookData read = xls::readWorkbook(file);
    ASSERT_EQ(read.sheets.size(), 1u);
    const auto& cells = read.sheets[0].cells;
    ASSERT_EQ(cells.size(), size_t(kRows));
    // Mismatches are counted and reported once, because a separate check per cell could print half
    // a million failures.
    int wrong = 0;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < 8; ++c) {
            const Cell& cell = cells.at(r).at(c);
            if (cell.text != sheet.cells[r][c].text || !read.formats.at(cell.format).wrapText)
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(XlsRoundTrip, PrintTitlesAndFooterReadBackOnTheirSheet) {
    WorkbookData workbook;
    workbook.sheets.resize(3);
    for (size_t i = 0; i < workbook.sheets.size(); ++i)
        workbook.sheets[i].name = QStringLiteral("Sheet%1").arg(i + 1);
    // The sheets get different title rows, the first gets none and only the second gets a footer,
    // so a setting read onto the wrong sheet shows up.
    workbook.sheets[1].page.printTitleRows = QStringLiteral("$4:$4");
    workbook.sheets[1].page.centerFooter = QStringLiteral("Page &P of &N");
    workbook.sheets[2].page.printTitleRows = QStringLiteral("$1:$2");
    const WorkbookData read = xls::readWorkbook(xls::writeWorkbook(workbook));
    EXPECT_EQ(read.sheets[0].page, workbook.sheets[0].page);
    EXPECT_EQ(read.sheets[1].page.printTitleRows, QStringLiteral("$4:$4"));
    EXPECT_EQ(read.sheets[1].page.centerFooter, QStringLiteral("Page &P of &N"));
    EXPECT_EQ(read.sheets[2].page.printTitleRows, QStringLiteral("$1:$2"));
    EXPECT_EQ(read.sheets[2].page.centerFooter, QString());

    // A single cell is not a range of rows, so the writer must throw instead of storing it.
    workbook.sheets[0].page.printTitleRows = QStringLiteral("B4");
    EXPECT_THROW(xls::writeWorkbook(workbook), std::runtime_error);
    // Cleared so that the next throw can come only from the footer, whose 300 characters exceed
    // the 255 that Excel accepts.
    workbook.sheets[0].page.printTitleRows.clear();
    workbook.sheets[0].page.centerFooter = QString(300, 'x');
    EXPECT_THROW(xls::writeWorkbook(workbook), std::runtime_error);
}
