// Writes the sample workbooks that the independent readers check:
//   xls_sample_writer FOLDER
// FOLDER/formats.xls: a telephone list sheet that uses every format the file keeps;
// FOLDER/large.xls: 65,532 rows of 8 texts. samples.py describes both independently.
#include "workbook/xls/XlsWriter.h"

#include "tests/support/SampleSheets.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <stdexcept>

using namespace workbook;

namespace {

using tests::withEdges;
// The list starts at sheet row 4, so 30 entries fill rows 4 to 33.
constexpr int kDataRows = 30;
constexpr int kLargeRows = 65532;

// Builds all eight texts of entry i and returns one; field must be 0 to 7. The third is empty
// unless i is divisible by 3, so i = 6 has a name there and i = 7 has none. Entry 3 has an address
// of 305 characters. The second text is the same in every row, which gives the writer a repeated
// string.
QString dataText(int i, int field) {
    const QString texts[] = {
        QStringLiteral("M\u00fcller-%1").arg(i),
        QStringLiteral("Zo\u00eb"),
        i % 3 ? QString() : QStringLiteral("\u5c71\u7530 (\u592a\u90ce)"),
        i == 3 ? QString(300, u'a') + QStringLiteral(" Lane")
               : QStringLiteral("%1 River Rd, Springfield, IL 62704").arg(6900 + i),
        QStringLiteral("0123 45%1").arg(i),
        QStringLiteral("=SUM(A%1)").arg(i),
        QStringLiteral("\u260e +44 20 7946 %1").arg(1000 + i),
        QStringLiteral("person%1@example.com").arg(i)};
    return texts[field];
}

// Depends on nothing but the position, so the expected text of any cell can be worked out again
// without the file. The row and column in the prefix keep the texts distinct.
QString largeText(int row, int column) {
    static const char* const bases[] = {"Name",    "Vorname", "Ehepartner", "Adresse",
                                        "Telefon", "Arbeit",  "Handy",      "E-Mail"};
    // The last cell of the sheet holds 32,767 characters, the most Excel allows in a cell. Every
    // fifth is Cyrillic, so the text needs two bytes per character.
    if (row == kLargeRows - 1 && column == 7) {
        QString longest;
        for (int i = 0; i < 32767; ++i)
            longest += QChar(i % 5 == 0 ? 0x0410 + i % 32 : u'a' + i % 26);
        return longest;
    }
    const QString prefix =
        QStringLiteral("%1 %2-%3 ").arg(QLatin1String(bases[column])).arg(row).arg(column);
    // Numbers the cells from left to right and repeats every two rows: cases 1 to 3 fall in those
    // columns of even rows, case 15 in column 7 of odd rows. Row 1, column 7 gives 15 and so a
    // long text that can run over a record end.
    switch ((row * 8 + column) % 16) {
    case 1:
        return prefix + QStringLiteral("Gr\u00fc\u00dfe aus K\u00f6ln \u2013 \u00f1");
    case 2:
        return prefix + QStringLiteral("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac");
    case 3:
        return prefix + QStringLiteral("\u65e5\u672c\u8a9e \U0001F4DE");
    case 15:
        return prefix + QString(260, u'L');
    default:
        return prefix + QStringLiteral("plain");
    }
}

WorkbookData formatsSample() {
    WorkbookData workbook;
    FormatTable& formats = workbook.formats;
    WorksheetData sheet;
    sheet.name = QStringLiteral("Phone List");

    const CellFormat base = tests::listBaseFormat();
    sheet.sheetFormat = formats.intern(base);

    tests::setListColumnWidths(sheet);
    // Column 10 gets a fill of its own, while the note cell in that column is made from base, so a
    // cell format has to win over its column's.
    CellFormat grey = base;
    grey.fillColorIndex = 15;
    sheet.columns[10].format = formats.intern(grey);
    const double heights[] = {11.25, 34.5, 5.25, 13.5, 14};
    for (int r = 0; r < 5; ++r)
        sheet.rows[r] = RowInfo{heights[r], true, -1};

    sheet.cells[1][1] = Cell{QStringLiteral("Our Organization's Telephone List"),
                             formats.intern(tests::listTitleFormat(base))};
    CellFormat label = base;
    label.font.colorIndex = 49;
    sheet.cells[1][7] = Cell{QStringLiteral("Last Updated"), formats.intern(label)};
    sheet.cells[1][8] =
        Cell{QStringLiteral("11/22/2014 6:31:33 PM"),
             formats.intern(withEdges(base, {}, {}, {}, {1, kColorIndexAutomatic}))};
    CellFormat note = base;
    note.font.italic = true;
    note.formulaHidden = true;
    note.locked = true;
    sheet.cells[1][10] = Cell{QStringLiteral("note"), formats.intern(note)};

    const CellFormat header = tests::listHeaderFormat(base);
    for (int c = 1; c <= 8; ++c) {
        // The outer sides of columns 1 and 8 use the automatic colour and the sides between
        // columns use colour 2, which frames the header as one block.
        const BorderEdge left = c == 1 ? BorderEdge{1, kColorIndexAutomatic} : BorderEdge{1, 2};
        const BorderEdge right = c == 8 ? BorderEdge{1, kColorIndexAutomatic} : BorderEdge{1, 2};
        sheet.cells[3][c] = Cell{
            QString::fromLatin1(tests::kListCaptions[c - 1]),
            formats.intern(withEdges(header, left, {1, kColorIndexAutomatic}, right, {1, 15}))};
    }
    // Entry 1 goes to row 4. Fills alternate between 2 for odd entries and 19 for even ones, and
    // the last entry closes the frame at the bottom. The 240 cells need only nine different
    // formats: left, middle and right columns, each for odd, even and last rows.
    for (int i = 1; i <= kDataRows; ++i) {
        const int row = i + 3;
        CellFormat band = base;
        band.wrapText = true;
        band.fillColorIndex = i % 2 ? 2 : 19;
        for (int c = 1; c <= 8; ++c) {
            const BorderEdge left =
                c == 1 ? BorderEdge{1, kColorIndexAutomatic} : BorderEdge{1, 15};
            const BorderEdge right =
                c == 8 ? BorderEdge{1, kColorIndexAutomatic} : BorderEdge{1, 15};
            const BorderEdge bottom =
                i == kDataRows ? BorderEdge{1, kColorIndexAutomatic} : BorderEdge{1, 15};
            sheet.cells[row][c] = Cell{
                dataText(i, c - 1), formats.intern(withEdges(band, left, {1, 15}, right, bottom))};
        }
        // Entry 3 is the one to which dataText gives the long address, hence the taller row. The
        // two conditions must change together.
        sheet.rows[row] = RowInfo{i == 3 ? 81.0 : 27.75, true, -1};
    }
    CellFormat yellow = base;
    yellow.fillColorIndex = 19;
    // Row 40 lies below the list and has no cells, so its fill can come only from the row's
    // format.
    sheet.rows[40] = RowInfo{-1, false, formats.intern(yellow)};

    sheet.selection = {{5, 1}, {5, 1}};
    sheet.activeCell = {5, 1};
    sheet.page.leftMargin = sheet.page.rightMargin = 0.7 * 72;
    sheet.page.topMargin = sheet.page.bottomMargin = 0.5 * 72;
    sheet.page.headerMargin = sheet.page.footerMargin = 0;
    sheet.page.orientation = 2;
    sheet.page.paperSize = 9;
    sheet.page.zoomEnabled = false;
    workbook.sheets.push_back(sheet);
    return workbook;
}

// Gives 65,532 times 8, or 524,256 cells, all in the default format 0.
WorkbookData largeSample() {
    WorkbookData workbook;
    WorksheetData sheet;
    sheet.name = QStringLiteral("Large");
    for (int r = 0; r < kLargeRows; ++r) {
        auto& row = sheet.cells[r];
        for (int c = 0; c < 8; ++c)
            row[c] = Cell{largeText(r, c), 0};
    }
    workbook.sheets.push_back(sheet);
    return workbook;
}

// Opening for writing empties an existing file. A file that cannot be opened and a write that
// returns -1 both become an exception, which main prints.
void save(const QString& path, const WorkbookData& workbook) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xls::writeWorkbook(workbook)) < 0)
        throw std::runtime_error(("cannot write " + path).toStdString());
}
} // namespace

// Exits with 2 for a wrong call, 1 when a sample could not be made and 0 when both were written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        // mkpath also succeeds when the folder already exists, so the program can be run again on
        // the same folder.
        if (!QDir().mkpath(folder))
            throw std::runtime_error("cannot make the folder " + folder.toStdString());
        save(folder + QStringLiteral("/formats.xls"), formatsSample());
        save(folder + QStringLiteral("/large.xls"), largeSample());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
