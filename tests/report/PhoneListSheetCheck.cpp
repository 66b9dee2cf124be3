/*
 * Compares a finished worksheet with the layout expected for a list of rows. expectPhoneListSheet
 * goes from texts and formats to lines, column widths, row heights and page setup, reading cells
 * through textAt and formatOf and lines through sharedEdge. Indices are 0-based: captions sit in
 * row 3, data row i in row 3 + i, and the eight fields in columns 1 to 8. Nearly all checks are
 * non-fatal, so one run reports many differences at once; a missing column record ends the
 * function.
 */
#include "tests/report/PhoneListSheetCheck.h"

#include <gtest/gtest.h>

#include <set>

namespace tests {
namespace {

using workbook::BorderEdge;
using workbook::CellFormat;

constexpr int kAutomatic = workbook::kColorIndexAutomatic;
const BorderEdge kNoLine{};
const BorderEdge kOutline{workbook::kLineStyleContinuous, kAutomatic};
const BorderEdge kWhiteLine{workbook::kLineStyleContinuous, 2};
const BorderEdge kGreyLine{workbook::kLineStyleContinuous, 15};

// Indexed by sheet column from A to I. Column A is a margin, so field k of a row uses kWidths[1 +
// k].
const double kWidths[] = {2, 10.43, 10, 13, 24.71, 13.43, 12.43, 12.43, 18.43};
const double kFixedHeights[] = {11.25, 34.5, 5.25, 13.5};

const QStringList kCaptions = {"Last Name",   "First Name",  "Spouse/Kids", "Address",
                               "Home Number", "Work Number", "Cell Number", "E-mail"};

// A cell yields only a key into the format table, so sheet and formats must come from the same
// workbook.
const CellFormat& formatOf(const workbook::WorksheetData& sheet,
                           const workbook::FormatTable& formats, int row, int column) {
    return formats.at(sheet.formatAt(row, column));
}

// Names a cell for failure messages from 0-based indices: row 3, column 1 gives B4. It builds a
// single letter, so it holds for columns 0 to 25.
std::string where(int row, int column) {
    return QStringLiteral("%1%2").arg(QChar('A' + column)).arg(row + 1).toStdString();
}

void expectFont(const CellFormat& format, double size, bool bold, int color,
                const std::string& what) {
    EXPECT_EQ(format.font.name, QStringLiteral("Century Gothic")) << what;
    EXPECT_EQ(format.font.size, size) << what;
    EXPECT_EQ(format.font.bold, bold) << what;
    EXPECT_FALSE(format.font.italic) << what;
    EXPECT_EQ(format.font.colorIndex, color) << what;
}

std::string describe(const BorderEdge& edge) {
    return "(" + std::to_string(edge.lineStyle) + ", " + std::to_string(edge.colorIndex) + ")";
}

// True only for text that wraps beyond doubt: it has a line break or more than twice as many
// characters as the column is wide. At width 10 that starts at 21 characters.
bool wouldWrap(const QString& text, double width) {
    return text.contains('\n') || text.size() > 2 * width;
}

// The cautious opposite of wouldWrap: at width 10, up to 8 characters count as one line. Lengths
// between the two limits belong to neither group, so the check needs no font metrics and makes no
// claim about the height of such rows.
bool fitsOneLine(const QString& text, double width) {
    return !text.contains('\n') && text.size() <= width * 0.8;
}

} // namespace

// Cells are stored sparsely, by row and then by column. A missing row or cell reads the same as
// empty text, because a null QString equals an empty one.
QString textAt(const workbook::WorksheetData& sheet, int row, int column) {
    const auto r = sheet.cells.find(row);
    if (r == sheet.cells.end())
        return QString();
    const auto c = r->second.find(column);
    return c == r->second.end() ? QString() : c->second.text;
}

// Comparing pixels instead of widths forgives rounding in the stored width: 10.43 and 10.4286 both
// give 73 + 5 = 78.
int columnPixels(double width) {
    return int(width * 7 + 0.5) + 5;
}

// A line between two cells may be stored on either of them, so both sides are read and whichever
// is set counts. The line above I3, for example, may exist only as the bottom edge of I2.
BorderEdge sharedEdge(const workbook::WorksheetData& sheet, const workbook::FormatTable& formats,
                      int row, int column, bool vertical) {
    // vertical: the line left of (row, column); otherwise the line above it.
    const CellFormat& here = formatOf(sheet, formats, row, column);
    const BorderEdge mine = vertical ? here.left : here.top;
    // Stays at its default in column 0 or row 0, where there is no neighbour to ask.
    BorderEdge theirs;
    if (vertical && column > 0)
        theirs = formatOf(sheet, formats, row, column - 1).right;
    if (!vertical && row > 0)
        theirs = formatOf(sheet, formats, row - 1, column).bottom;
    const bool mineSet = mine.lineStyle != workbook::kLineStyleNone;
    const bool theirsSet = theirs.lineStyle != workbook::kLineStyleNone;
    if (mineSet && theirsSet) {
        EXPECT_EQ(mine, theirs) << "cells disagree about the line "
                                << (vertical ? "left of " : "above ") << where(row, column) << ": "
                                << describe(mine) << " / " << describe(theirs);
    }
    return mineSet ? mine : theirs;
}

void expectPhoneListSheet(const workbook::WorksheetData& sheet,
                          const workbook::FormatTable& formats, const std::vector<Row>& rows,
                          const QString& lastUpdated) {
    const int n = int(rows.size());
    // With no rows this is 3, so the caption row also carries the bottom outline; with two rows it
    // is 5.
    const int last = 3 + n; // 0-based row of the outline's bottom edge

    EXPECT_EQ(textAt(sheet, 1, 1), QStringLiteral("Our Organization's Telephone List"));
    EXPECT_EQ(textAt(sheet, 1, 7), QStringLiteral("Last Updated"));
    EXPECT_EQ(textAt(sheet, 1, 8), lastUpdated);
    expectFont(formatOf(sheet, formats, 1, 1), 20, false, 49, "title");
    expectFont(formatOf(sheet, formats, 1, 7), 10, false, 49, "label");
    expectFont(formatOf(sheet, formats, 1, 8), 10, false, kAutomatic, "stamp");
    for (int column : {1, 7, 8})
        EXPECT_FALSE(formatOf(sheet, formats, 1, column).wrapText) << where(1, column);
    EXPECT_EQ(formatOf(sheet, formats, 1, 8).bottom, kOutline) << "line under I2";

    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(textAt(sheet, 3, 1 + k), kCaptions[k]);
        const CellFormat& format = formatOf(sheet, formats, 3, 1 + k);
        expectFont(format, 8, true, 2, "caption " + where(3, 1 + k));
        EXPECT_EQ(format.fillColorIndex, 49) << where(3, 1 + k);
        EXPECT_FALSE(format.wrapText) << where(3, 1 + k);
    }

    // i counts from 1 because the banding depends on it: the first data row gets fill 2, the
    // second 19, the third 2 again.
    for (int i = 1; i <= n; ++i) {
        const int r = 3 + i;
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(textAt(sheet, r, 1 + k), expectedText(rows[size_t(i - 1)][size_t(k)]))
                << where(r, 1 + k);
            const CellFormat& format = formatOf(sheet, formats, r, 1 + k);
            expectFont(format, 10, false, kAutomatic, where(r, 1 + k));
            EXPECT_TRUE(format.wrapText) << where(r, 1 + k);
            EXPECT_EQ(format.fillColorIndex, i % 2 == 0 ? 19 : 2) << where(r, 1 + k);
        }
    }

    // Everything else is empty and white; every cell is unlocked and not hidden.
    for (int r = 0; r <= last + 3; ++r) {
        // The scan goes three rows below the table and three columns to its right (J to L), where
        // a text or fill written one step too far would show up.
        for (int c = 0; c <= 11; ++c) {
            const CellFormat& format = formatOf(sheet, formats, r, c);
            EXPECT_FALSE(format.locked) << where(r, c);
            EXPECT_FALSE(format.formulaHidden) << where(r, c);
            const bool inTable = r >= 3 && r <= last && c >= 1 && c <= 8;
            if (!inTable) {
                EXPECT_EQ(format.fillColorIndex, 2) << where(r, c);
                EXPECT_EQ(format.font.name, QStringLiteral("Century Gothic")) << where(r, c);
            }
            const bool titleCell = r == 1 && (c == 1 || c == 7 || c == 8);
            if (!inTable && !titleCell) {
                EXPECT_EQ(textAt(sheet, r, c), QString()) << where(r, c);
            }
        }
    }
    // One distant cell stands for the rest of the sheet: the white fill and the font must apply
    // sheet-wide, not just around the table.
    const CellFormat& far = formatOf(sheet, formats, 60000, 200);
    EXPECT_EQ(far.fillColorIndex, 2);
    EXPECT_EQ(far.font.name, QStringLiteral("Century Gothic"));
    EXPECT_EQ(far.font.size, 10);

    // Lines: the header's, the data rows', the outline, the line under I2 and nothing else.
    for (int r = 0; r <= last + 2; ++r) {
        for (int c = 0; c <= 10; ++c) {
            const bool tableRow = r >= 3 && r <= last;
            // Each line is expected once, as the left or top edge of a cell. The table's right
            // outline is therefore the left edge of column 9, and its bottom outline the top edge
            // of row last + 1.
            BorderEdge left = kNoLine;
            if (tableRow && (c == 1 || c == 9))
                left = kOutline;
            else if (tableRow && c >= 2 && c <= 8)
                left = r == 3 ? kWhiteLine : kGreyLine;
            EXPECT_EQ(sharedEdge(sheet, formats, r, c, true), left) << "left of " << where(r, c);
            BorderEdge top = kNoLine;
            if (c >= 1 && c <= 8 && (r == 3 || r == last + 1))
                top = kOutline;
            else if (c >= 1 && c <= 8 && r >= 4 && r <= last)
                top = kGreyLine;
            else if (r == 2 && c == 8)
                top = kOutline; // the line under I2
            EXPECT_EQ(sharedEdge(sheet, formats, r, c, false), top) << "above " << where(r, c);
        }
    }

    for (int c = 0; c < 9; ++c) {
        const auto column = sheet.columns.find(c);
        // Fatal because the next line dereferences the iterator.
        ASSERT_NE(column, sheet.columns.end()) << "column " << c;
        EXPECT_EQ(columnPixels(column->second.width), columnPixels(kWidths[c])) << "column " << c;
    }

    // A row without a record gives -1, which fails each height check below instead of ending the
    // test.
    auto height = [&](int r) {
        const auto row = sheet.rows.find(r);
        return row == sheet.rows.end() ? -1.0 : row->second.height;
    };
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(height(r), kFixedHeights[r]) << "row " << r + 1;
        EXPECT_TRUE(sheet.rows.count(r) && sheet.rows.at(r).customHeight) << "row " << r + 1;
    }
    if (n == 0) {
        EXPECT_EQ(height(4), 14.0);
    }
    // Collects the distinct heights of rows whose fields all fit on one line; more than one entry
    // means equal rows were fitted differently.
    std::set<double> oneLine;
    std::vector<int> wrapped;
    for (int i = 1; i <= n; ++i) {
        const int r = 3 + i;
        EXPECT_TRUE(sheet.rows.count(r) && sheet.rows.at(r).customHeight) << "row " << r + 1;
        bool wraps = false;
        bool single = true;
        for (int k = 0; k < 8; ++k) {
            const QString text = expectedText(rows[size_t(i - 1)][size_t(k)]);
            wraps = wraps || wouldWrap(text, kWidths[1 + k]);
            single = single && fitsOneLine(text, kWidths[1 + k]);
        }
        if (single) {
            oneLine.insert(height(r));
            EXPECT_GE(height(r), 12.75) << "row " << r + 1;
            EXPECT_LE(height(r), 16.0) << "row " << r + 1;
        }
        if (wraps)
            wrapped.push_back(r);
    }
    EXPECT_LE(oneLine.size(), 1u) << "one-line rows of different heights";
    // Without a one-line row to measure, 12 is used, so a wrapped row must reach 21.6. With a
    // measured height of 12.75 the limit is 22.95.
    const double lineHeight = oneLine.empty() ? 12.0 : *oneLine.begin();
    for (int r : wrapped)
        EXPECT_GE(height(r), 1.8 * lineHeight) << "wrapped row " << r + 1 << " not fitted";

    const workbook::PageSetupData& page = sheet.page;
    EXPECT_EQ(page.printArea, QString());
    EXPECT_DOUBLE_EQ(page.leftMargin, 50.4);
    EXPECT_DOUBLE_EQ(page.rightMargin, 50.4);
    EXPECT_DOUBLE_EQ(page.topMargin, 36);
    EXPECT_DOUBLE_EQ(page.bottomMargin, 36);
    EXPECT_DOUBLE_EQ(page.headerMargin, 0);
    EXPECT_DOUBLE_EQ(page.footerMargin, 0);
    EXPECT_EQ(page.printComments, -4142);
    EXPECT_EQ(page.orientation, 2);
    EXPECT_EQ(page.paperSize, 9);
    // Excel heeds the fit-to-pages counts only while zoom is off, so these three settings belong
    // together.
    EXPECT_FALSE(page.zoomEnabled);
    EXPECT_EQ(page.fitToPagesWide, 1);
    EXPECT_EQ(page.fitToPagesTall, 1);
}

} // namespace tests
