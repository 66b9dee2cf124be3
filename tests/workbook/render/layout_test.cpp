/*
 * Checks how a cell's text is split into lines and how tall those lines make a row. TextMetrics
 * measures with a given font, layoutLines breaks the text against a pixel width, and linesHeight
 * turns a number of lines into a row height. The tests mostly compare with measured widths instead
 * of fixed break positions, because the breaks depend on the installed face.
 */
#include "workbook/render/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class RenderLayout : public ::testing::Test {
protected:
    workbook::TextMetrics metrics{workbook::FontFormat{"Century Gothic", 10.0}};

    // A line may fill the width exactly but must not end in a space, as the space at a break is
    // dropped.
    void expectFits(const QStringList& lines, int width) {
        for (const QString& line : lines) {
            EXPECT_LE(metrics.width(line), width) << line.toStdString();
            EXPECT_FALSE(line.endsWith(u' ')) << line.toStdString();
        }
    }
};

// Without wrapping the width is ignored, here 10 pixels, and line breaks vanish without leaving a
// space.
TEST_F(RenderLayout, UnwrappedTextIsOneLineWithoutItsLineBreaks) {
    EXPECT_EQ(workbook::layoutLines("Our Organization's Telephone List", metrics, false, 10),
              QStringList{"Our Organization's Telephone List"});
    EXPECT_EQ(workbook::layoutLines("two\r\nlines", metrics, false, 500), QStringList{"twolines"});
}

TEST_F(RenderLayout, WrappedTextBreaksAfterSpacesWithinTheWidth) {
    const int width = workbook::wrapWidth(178);
    const QString text = "83490 Saint Bartholomew's Churchyard Lane, Apt 8C, Ann Arbor, MI 48104";
    const QStringList lines = workbook::layoutLines(text, metrics, true, width);
    ASSERT_GE(lines.size(), 3);
    expectFits(lines, width);
    // Joining with single spaces restores the text only if each break consumed exactly one space
    // and no word was split.
    EXPECT_EQ(lines.join(u' '), text);
    // Greedy: the next word would not have fitted on the line before.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString longer = lines[i] + u' ' + lines[i + 1].section(u' ', 0, 0);
        EXPECT_GT(metrics.width(longer), width) << longer.toStdString();
    }
}

TEST_F(RenderLayout, AWordTooLongForTheWidthIsBrokenInside) {
    const int width = workbook::wrapWidth(134);
    const QString text = "william.montgomery-smythe@example.org";
    const QStringList lines = workbook::layoutLines(text, metrics, true, width);
    ASSERT_GE(lines.size(), 2);
    expectFits(lines, width);
    // Joined with nothing between, since breaks inside a word must neither lose nor add a
    // character.
    EXPECT_EQ(lines.join(QString()), text);
}

TEST_F(RenderLayout, AHyphenIsABreakOpportunity) {
    // Wide enough for the first 7 after the hyphen, so a break by characters would keep it on the
    // first line; the expected break goes back to the hyphen. The added pixel makes up for the
    // fraction int() cuts off.
    const int width = int(metrics.width(u"(614) 599-7")) + 1;
    EXPECT_EQ(workbook::layoutLines("(614) 599-7090", metrics, true, width),
              (QStringList{"(614) 599-", "7090"}));
}

TEST_F(RenderLayout, LineBreaksStartNewLinesAndEmptyParagraphsCount) {
    EXPECT_EQ(workbook::layoutLines("Carlos\n\nMason", metrics, true, 500),
              (QStringList{"Carlos", "", "Mason"}));
    // A carriage return and line feed pair is one break, not two with an empty line between.
    EXPECT_EQ(workbook::layoutLines("a\r\nb", metrics, true, 500), (QStringList{"a", "b"}));
}

TEST_F(RenderLayout, EveryLineHoldsAtLeastOneCharacter) {
    // One pixel is narrower than any W, yet each line must still take a character for the text to
    // be used up.
    const QStringList lines = workbook::layoutLines("WWW", metrics, true, 1);
    EXPECT_EQ(lines, (QStringList{"W", "W", "W"}));
}

TEST_F(RenderLayout, NonLatinTextIsMeasuredAndWrappedToo) {
    const QString text = QStringLiteral("Ζωή Ωμέγα 电话号码 📞📞 Ängström");
    const int width = 60;
    const QStringList lines = workbook::layoutLines(text, metrics, true, width);
    EXPECT_GE(lines.size(), 2);
    // Spaces are left out on both sides because a break may fall at a space, which is dropped, or
    // inside a word.
    EXPECT_EQ(lines.join(QString()).remove(u' '), QString(text).remove(u' '));
    EXPECT_GT(metrics.width(u"电话"), 0);
}

TEST_F(RenderLayout, LinesNeedTheirHeightPlusPadding) {
    EXPECT_GE(metrics.linesHeight(1), int(std::ceil(metrics.lineHeight())) + 2);
    EXPECT_GE(metrics.linesHeight(3), int(std::ceil(3 * metrics.lineHeight())) + 2);
    const workbook::TextMetrics arial{workbook::FontFormat{}};
    EXPECT_EQ(arial.linesHeight(1), 17); // a default row, 12.75 points
}

// A fitted row gives k lines of a 10-point font k x 17 px (12.75 pt), as spreadsheet programs
// do, whichever face stands in; other sizes scale.
struct FittedLines {
    const char* face;
    double size;
    int lines;
    int atLeast; // pixels
};

// Example: three lines at 8 points need 3 x 17 x 0.8 = 40.8 pixels, so at least 41. The lower
// bounds keep the text from being cut, and the upper one limits the slack to a pixel or so above
// the larger of them.
class RenderFittedLines : public ::testing::TestWithParam<FittedLines> {};

TEST_P(RenderFittedLines, AreAsTallAsSpreadsheetsFitThem) {
    const FittedLines c = GetParam();
    const workbook::TextMetrics metrics{workbook::FontFormat{c.face, c.size}};
    EXPECT_GE(metrics.linesHeight(c.lines), c.atLeast);
    EXPECT_GE(metrics.linesHeight(c.lines), int(std::ceil(c.lines * metrics.lineHeight())) + 2);
    EXPECT_LE(metrics.linesHeight(c.lines),
              std::max(c.atLeast + 1, int(std::ceil(c.lines * metrics.lineHeight())) + 3));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RenderFittedLines,
                         ::testing::Values(FittedLines{"Century Gothic", 10, 1, 17},
                                           FittedLines{"Century Gothic", 10, 2, 34},
                                           FittedLines{"Century Gothic", 10, 4, 68},
                                           FittedLines{"Century Gothic", 20, 1, 34},
                                           FittedLines{"Century Gothic", 8, 3, 41},
                                           FittedLines{"Arial", 10, 3, 51}));

} // namespace
