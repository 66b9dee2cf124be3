/*
 * Checks the conversion between blocks of cells and the text that spreadsheets exchange through
 * the clipboard. Blocks are written as tab-separated text and read back, written against exact
 * expected texts, and read from samples with different line ends and loose quoting. A last test
 * covers the HTML table, which is only written. When a reading test fails, a small helper prints
 * the cells.
 */
#include "phonelist/editing/ClipboardText.h"

#include <gtest/gtest.h>

using phonelist::CellBlock;

namespace {

// Puts each row in brackets with bars between cells, so rows {a, b} and {c} print as [a|b][c] and
// empty cells stay visible.
std::string show(const CellBlock& block) {
    QString out;
    for (const QStringList& row : block)
        out += QLatin1Char('[') + row.join(QStringLiteral("|")) + QLatin1Char(']');
    return out.toStdString();
}

} // namespace

TEST(ClipboardText, AwkwardTextsComeBackExactly) {
    // Picks texts that clash with the format's own signs. A lone CR matters because it also ends a
    // row when unquoted, and a block of one empty cell must not come back as no rows at all.
    // Blanks at the ends and leading zeros have to stay, since cells are plain text.
    const QVector<CellBlock> cases = {
        {{QStringLiteral("plain")}},
        {{QString()}},
        {{QString(), QString()}, {QString(), QString()}},
        {{QStringLiteral("a\tb"), QStringLiteral("say \"hi\"")}},
        {{QStringLiteral("\"quoted whole\""), QStringLiteral("\"")}},
        {{QStringLiteral("line one\nline two"), QStringLiteral("crlf\r\ninside")}},
        {{QStringLiteral("lone\rcr"), QStringLiteral("\n")}},
        {{QStringLiteral("Müller"), QStringLiteral("Ødegård"), QStringLiteral("日本語"),
          QStringLiteral("emoji 😀")}},
        {{QStringLiteral("  blanks kept  "), QStringLiteral("=SUM(A1)"),
          QStringLiteral("0123 456")}},
        {{QStringLiteral("last row empty")}, {QString()}},
        {{QString()}, {QStringLiteral("first row empty")}},
        {{QStringLiteral("ends with line break\n")}, {QStringLiteral("x")}},
    };
    for (const CellBlock& block : cases) {
        const QString text = phonelist::toTabSeparated(block);
        EXPECT_EQ(phonelist::fromTabSeparated(text), block)
            << show(block) << " via " << text.toStdString();
    }
}

TEST(ClipboardText, EncodesAsSpreadsheetsDo) {
    // Tabs stand between cells and a line feed ends each row, the last one included. A cell is
    // quoted only if it holds a tab, a line break or a quote, and quotes inside it are doubled, so
    // 5" screen is written as "5"" screen". Commas and semicolons need no quoting.
    const struct {
        CellBlock block;
        const char* text;
    } cases[] = {
        {{{"a", "b"}, {"c", "d"}}, "a\tb\nc\td\n"},
        {{{"", "x", ""}}, "\tx\t\n"},
        {{{"5\" screen"}}, "\"5\"\" screen\"\n"},
        {{{"two\nlines", "tab\there"}}, "\"two\nlines\"\t\"tab\there\"\n"},
        {{{"no quotes needed, comma; semicolon"}}, "no quotes needed, comma; semicolon\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(phonelist::toTabSeparated(c.block).toStdString(), c.text);
}

TEST(ClipboardText, ReadsSpreadsheetClipboardSamples) {
    // As a spreadsheet on one desktop puts three rows of four cells, the second row with a
    // cell of two lines and one with quotes: CR LF between rows and after the last.
    const QString crlf = QStringLiteral("Adams\tJane\t\"12 High St\r\nFlat 2\"\t0123 456\r\n"
                                        "O'Brien\t\"Pat \"\"PJ\"\"\"\t\t+44 20 7946 0000\r\n"
                                        "Øvergaard\tSøren\tKøbenhavn\t\r\n");
    // The line break inside the quoted address stays CR LF and does not start a new row. Doubled
    // quotes become single ones, and the tab that ends the third row leaves an empty fourth cell.
    const CellBlock expected = {
        {"Adams", "Jane", "12 High St\r\nFlat 2", "0123 456"},
        {"O'Brien", "Pat \"PJ\"", "", "+44 20 7946 0000"},
        {"Øvergaard", "Søren", "København", ""},
    };
    EXPECT_EQ(phonelist::fromTabSeparated(crlf), expected)
        << show(phonelist::fromTabSeparated(crlf));

    // Another puts LF, with a line feed alone inside the cell.
    const QString lf = QStringLiteral("Adams\tJane\t\"12 High St\nFlat 2\"\t0123 456\n");
    EXPECT_EQ(phonelist::fromTabSeparated(lf),
              (CellBlock{{"Adams", "Jane", "12 High St\nFlat 2", "0123 456"}}));
}

TEST(ClipboardText, ReadsLooseTextLeniently) {
    // Empty text gives no rows, while a single line break gives one row with one empty cell. A
    // final line break ends the last row and does not add another. Four quotes in a row are a
    // quoted cell whose content is one quote: the outer two enclose it and the inner two stand for
    // one.
    const struct {
        const char* text;
        CellBlock block;
    } cases[] = {
        {"", {}},
        {"\n", {{""}}},
        {"\r\n", {{""}}},
        {"one", {{"one"}}},
        {"a\tb\nc", {{"a", "b"}, {"c", ""}}},     // a short row is padded
        {"a\n\nb\n", {{"a"}, {""}, {"b"}}},       // an empty row inside stays
        {"a\rb\r", {{"a"}, {"b"}}},               // CR alone between rows
        {"\"unclosed\tx", {{"\"unclosed", "x"}}}, // a quote opening no closed cell is a character
        {"\"a\"b\tc", {{"\"a\"b", "c"}}},         // text after the closing quote: all literal
        {"5\" screen\t2", {{"5\" screen", "2"}}}, // a quote inside an unquoted cell
        {"\"\"\t\"\"\"\"", {{"", "\""}}},
        {"\"x\n", {{"\"x"}}},
    };
    for (const auto& c : cases) {
        // The same converted text is used for the check and for the message, so the output shows
        // the reading that failed.
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(phonelist::fromTabSeparated(text), c.block)
            << c.text << " gave " << show(phonelist::fromTabSeparated(text));
    }
}

TEST(ClipboardText, HtmlTableEscapesEveryText) {
    const CellBlock block = {{"<b>Smith & Sons</b>", "\"Q\" 'x'"}, {"two\nlines", "Müller"}};
    const QString html = phonelist::toHtmlTable(block);
    // Tells the receiving program the encoding, without which letters such as ü could be misread.
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // The cell's own angle brackets, ampersands and double quotes are escaped, so they show as
    // text and cannot act as markup. An ampersand brought in by escaping must not be escaped
    // again, and a line break inside a cell becomes a break element.
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<table><tr><td>&lt;b&gt;Smith &amp; Sons&lt;/b&gt;</td><td>&quot;Q&quot; 'x'</td></tr>"
        "<tr><td>two<br>lines</td><td>Müller</td></tr></table>")))
        << html.toStdString();
}
