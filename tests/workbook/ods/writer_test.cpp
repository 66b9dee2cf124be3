/*
 * Checks the OpenDocument output at two levels. The first test writes single texts through
 * writeParagraphText and compares the exact XML. The others fill a WorkbookData by hand, pass it
 * to writeWorkbook and look into the resulting package with PackageReader. Because they bypass the
 * automation layer and its checks, they also show that the writer itself refuses values it cannot
 * express, by throwing std::runtime_error.
 */
#include "workbook/ods/OdfText.h"
#include "workbook/ods/OdsWriter.h"
#include "workbook/zip/ZipPackage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QXmlStreamWriter>

namespace {

// Has to match the namespace that writeParagraphText uses, because the expected strings rely on
// its elements getting the prefix declared for it here.
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// The text:p a text becomes, without its namespace declaration.
QString paragraphOf(const QString& text) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    // Declared before the element starts, so it lands on the p tag, from which the last line cuts
    // it out again.
    xml.writeNamespace(kText, QStringLiteral("text"));
    xml.writeStartElement(kText, QStringLiteral("p"));
    workbook::ods::writeParagraphText(xml, text);
    xml.writeEndElement();
    return QString::fromUtf8(bytes).remove(QStringLiteral(" xmlns:text=\"") + kText + '"');
}

TEST(OdfText, KeepsEveryBlankTabAndLineBreak) {
    // A single blank between two characters stays as it is. At either end, or beside a tab or line
    // break, it becomes text:s, since readers would otherwise drop it. Two blanks in a row become
    // one text:s with a count of 2. Control characters are left out, so the blank after them comes
    // first and is written as text:s.
    const struct {
        QString text;
        QString paragraph;
    } cases[] = {
        {QStringLiteral("Anne Smith"), QStringLiteral("<text:p>Anne Smith</text:p>")},
        {QStringLiteral(" 555-0199"), QStringLiteral("<text:p><text:s/>555-0199</text:p>")},
        {QStringLiteral("Anne "), QStringLiteral("<text:p>Anne<text:s/></text:p>")},
        {QStringLiteral("a  b"), QStringLiteral("<text:p>a<text:s text:c=\"2\"/>b</text:p>")},
        {QStringLiteral(" "), QStringLiteral("<text:p><text:s/></text:p>")},
        {QStringLiteral("tab\there"), QStringLiteral("<text:p>tab<text:tab/>here</text:p>")},
        {QStringLiteral("x \ty"), QStringLiteral("<text:p>x<text:s/><text:tab/>y</text:p>")},
        {QStringLiteral("line\n break"),
         QStringLiteral("<text:p>line<text:line-break/><text:s/>break</text:p>")},
        {QStringLiteral("a<b>&c"), QStringLiteral("<text:p>a&lt;b&gt;&amp;c</text:p>")},
        {QStringLiteral("\x01\x1f control"), QStringLiteral("<text:p><text:s/>control</text:p>")},
        {QStringLiteral("cr\r\nlf"),
         QStringLiteral("<text:p>cr&#13;<text:line-break/>lf</text:p>")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paragraphOf(c.text), c.paragraph) << c.text.toStdString();
}

TEST(OdsWriter, TheTypeComesFirstUncompressedAndTheTextsAreCells) {
    workbook::WorkbookData book;
    workbook::WorksheetData data;
    data.name = QStringLiteral("Phone List");
    // Row and column keys count from 0, so this is B5 and the next is D5.
    data.cells[4][1].text = QStringLiteral(" 555-0199");
    data.cells[4][3].text = QStringLiteral("=1+1");
    data.rows[4].height = 25.5;
    book.sheets.push_back(data);
    const QByteArray bytes = workbook::ods::writeWorkbook(book);
    // The first entry's name and bytes sit at fixed places, as readers look for them.
    EXPECT_EQ(bytes.mid(30, 8), QByteArray("mimetype"));
    // A zip entry starts with a 30 byte header, then its name. The 8 letters of mimetype put the
    // content at 38, where its 46 characters can be read directly only if they are uncompressed
    // and no extra field comes between.
    EXPECT_EQ(bytes.mid(38, 46), QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
    const workbook::zip::PackageReader package(bytes);
    const QString content = QString::fromUtf8(package.read(QStringLiteral("content.xml"), 1 << 20));
    EXPECT_TRUE(content.contains(QStringLiteral("<text:p><text:s/>555-0199</text:p>")));
    // A text starting with an equals sign must be written as a string cell and not as a formula.
    EXPECT_TRUE(content.contains(QStringLiteral("office:value-type=\"string\"><text:p>=1+1")));
    EXPECT_TRUE(content.contains(QStringLiteral("style:row-height=\"25.50pt\"")));
    EXPECT_TRUE(package.contains(QStringLiteral("META-INF/manifest.xml")));
}

// Rows printed on every page are the table's header rows, and the footer's page codes are
// ODF's page fields, so that the pages print as the workbook's do.
TEST(OdsWriter, PrintTitlesAreHeaderRowsAndTheFooterCountsPages) {
    workbook::WorkbookData book;
    workbook::WorksheetData data;
    data.name = QStringLiteral("Phone List");
    data.cells[1][1].text = QStringLiteral("Title");
    data.cells[3][1].text = QStringLiteral("Last Name");
    data.cells[4][1].text = QStringLiteral("Abbott");
    // Sheet rows count from 1 here, so $4:$4 is the row with key 3, the one holding Last Name.
    data.page.printTitleRows = QStringLiteral("$4:$4");
    // The doubled ampersand stands for one literal ampersand, which XML then writes as &amp;.
    data.page.centerFooter = QStringLiteral("Page &P of &N && more");
    book.sheets.push_back(data);
    const workbook::zip::PackageReader package(workbook::ods::writeWorkbook(book));
    const QString content = QString::fromUtf8(package.read(QStringLiteral("content.xml"), 1 << 20));
    const qsizetype header = content.indexOf(QStringLiteral("<table:table-header-rows>"));
    // Stops the test if the tag is missing, because the positions worked out below would mean
    // nothing.
    ASSERT_GE(header, 0) << content.toStdString();
    const qsizetype end = content.indexOf(QStringLiteral("</table:table-header-rows>"), header);
    const QString rows = content.mid(header, end - header);
    // Exactly one row may be in the header group. Title must come before it and Abbott after, so
    // the rows keep their order around the group.
    EXPECT_EQ(rows.count(QStringLiteral("<table:table-row")), 1);
    EXPECT_TRUE(rows.contains(QStringLiteral("Last Name")));
    EXPECT_LT(content.indexOf(QStringLiteral("Title")), header);
    EXPECT_GT(content.indexOf(QStringLiteral("Abbott")), end);
    const QString styles = QString::fromUtf8(package.read(QStringLiteral("styles.xml"), 1 << 20));
    EXPECT_TRUE(styles.contains(QStringLiteral(
        "<style:region-center><text:p>Page <text:page-number>1</text:page-number> of "
        "<text:page-count>1</text:page-count> &amp; more</text:p></style:region-center>")))
        << styles.toStdString();

    // A lone 4 is not in the stored form of two absolute rows joined by a colon, and the writer
    // must throw instead of leaving out the titles.
    book.sheets.front().page.printTitleRows = QStringLiteral("4");
    EXPECT_THROW(workbook::ods::writeWorkbook(book), std::runtime_error);
}

TEST(OdsWriter, RefusesWhatTheFormatCannotHold) {
    workbook::WorkbookData book;
    workbook::WorksheetData data;
    data.name = QStringLiteral("Phone List");
    data.page.paperSize = 77;
    book.sheets.push_back(data);
    EXPECT_THROW(workbook::ods::writeWorkbook(book), std::runtime_error);
    // Puts a valid paper size back, so that the next refusal can come only from the text.
    book.sheets.front().page.paperSize = workbook::kPaperA4;
    // One character over the limit for a cell.
    book.sheets.front().cells[0][0].text = QString(workbook::kMaxCellTextLength + 1, 'w');
    EXPECT_THROW(workbook::ods::writeWorkbook(book), std::runtime_error);
}

} // namespace
