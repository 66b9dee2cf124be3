/*
 * Tests reading contact rows from .xlsx and .ods files, the refusal of bad ones, and the round
 * trip of the program's own files. Helper functions assemble small packages from XML written in
 * the tests, so a case can hold cells that the program's own writers need not produce. Most tests
 * pass the bytes straight to readSpreadsheet; the file tests go through importContacts, which also
 * takes CSV text. The last test builds a sheet, writes it in several formats and compares what is
 * imported with the rows it came from.
 */
#include "report/files/SpreadsheetImport.h"

#include "core/SafeFile.h"
#include "phonelist/store/SheetTitle.h"
#include "report/files/ListSpreadsheet.h"
#include "report/files/SheetExport.h"
#include "report/files/WorkbookFiles.h"
#include "tests/support/PhoneListFixture.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Workbook.h"
#include "workbook/zip/ZipPackage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using phonelist::ContactRow;
using phonelist::ContactRows;

// Fills the row from its first field and leaves the remaining fields empty, so short lists compare
// equal to rows with blank ends. The order, as the cases below show, is last name, first name,
// spouse and children, address, home, work and cell number, e-mail. The list must not hold more
// texts than a row has fields.
ContactRow contact(std::initializer_list<const char*> texts) {
    ContactRow row;
    size_t i = 0;
    for (const char* text : texts)
        row[i++] = QString::fromUtf8(text);
    return row;
}

// A .xlsx package of these sheets' XML (the rows inside <sheetData>), with shared strings and
// a style table whose second cell format shows dates.
QByteArray xlsx(const std::vector<std::pair<QString, QString>>& sheets,
                const QString& sharedStrings = QString()) {
    workbook::zip::PackageWriter package;
    QString workbook = QStringLiteral(
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>");
    QString rels = QStringLiteral(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    // Each sheet is tied together by one number: the first gets n = 1, so its entry in the
    // workbook points to rId1, whose relationship targets worksheets/sheet1.xml. The order of the
    // vector is thus the order of the sheets. Names and row XML go in unescaped, so the caller
    // must pass valid XML text.
    for (size_t i = 0; i < sheets.size(); ++i) {
        const QString n = QString::number(i + 1);
        workbook += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>")
                        .arg(sheets[i].first, n);
        rels += QStringLiteral("<Relationship Id=\"rId%1\" Target=\"worksheets/sheet%1.xml\"/>")
                    .arg(n);
        package.add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n),
                    (QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/"
                                    "spreadsheetml/2006/main\"><sheetData>") +
                     sheets[i].second + QStringLiteral("</sheetData></worksheet>"))
                        .toUtf8());
    }
    package.add(QStringLiteral("xl/workbook.xml"),
                (workbook + QStringLiteral("</sheets></workbook>")).toUtf8());
    package.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
                (rels + QStringLiteral("<Relationship Id=\"rIdS\" Target=\"sharedStrings.xml\"/>"
                                       "</Relationships>"))
                    .toUtf8());
    package.add(QStringLiteral("xl/sharedStrings.xml"),
                (QStringLiteral("<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                                "2006/main\">") +
                 sharedStrings + QStringLiteral("</sst>"))
                    .toUtf8());
    package.add(QStringLiteral("xl/styles.xml"),
                QByteArray("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                           "2006/main\"><numFmts><numFmt numFmtId=\"164\" "
                           "formatCode=\"&quot;at&quot; hh:mm\"/></numFmts><cellXfs>"
                           "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
                           "<xf numFmtId=\"4\"/></cellXfs></styleSheet>"));
    return package.finish();
}

// Inline text cells of a row, from column A.
QString xlsxRow(int row, std::initializer_list<const char*> texts) {
    QString xml = QStringLiteral("<row r=\"%1\">").arg(row);
    // The column is a single letter counted up from A, which limits a row to 26 texts.
    char column = 'A';
    for (const char* text : texts) {
        // An empty text writes no cell at all, which is how a file usually leaves a blank. The
        // text is put in by the last arg call, so a percent sign followed by a digit inside it is
        // not taken for a placeholder.
        if (*text)
            xml += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%3"
                                  "</t></is></c>")
                       .arg(QChar(column))
                       .arg(row)
                       .arg(QString::fromUtf8(text).toHtmlEscaped());
        // Moves on for empty texts too, so the later ones keep their place: {"", "Name"} writes
        // only B2 when the row is 2.
        ++column;
    }
    return xml + QStringLiteral("</row>");
}

// Wraps the given tables in the smallest document the tests need. The mimetype entry goes in
// first, as the OpenDocument package format wants it, ahead of content.xml.
QByteArray ods(const QString& tables) {
    workbook::zip::PackageWriter package;
    package.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
    package.add(
        QStringLiteral("content.xml"),
        (QStringLiteral(
             "<office:document-content "
             "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
             "<office:spreadsheet>") +
         tables + QStringLiteral("</office:spreadsheet></office:body></office:document-content>"))
            .toUtf8());
    return package.finish();
}

// Unlike xlsxRow this does not escape the text, so a case can put elements such as text:s inside
// the paragraph. Plain text given here must already be valid XML.
QString odsText(const char* text) {
    return QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1</text:p>"
                          "</table:table-cell>")
        .arg(QString::fromUtf8(text));
}

// Its third column is the cell number, so a value in column C of the rows below it ends up in the
// seventh field of a contact.
const QString kHeader = xlsxRow(1, {"Last Name", "First Name", "Cell Number"});

// One package and the contacts it must give. The name also becomes part of the test's name, so it
// may hold only letters and digits.
struct ReadCase {
    const char* name;
    QByteArray data;
    ContactRows rows;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadSpreadsheet : public ::testing::TestWithParam<ReadCase> {};

// The header may lie below other rows: a lone "Name" in row 2 is passed over and the row with
// Surname, Given Name and Mobile Phone is taken. Sheets without a header are skipped, and those
// after the first one with a header are not read. Blank rows in such a sheet give no contacts, so
// Baker in row 3 under a header in row 1 is the only result.
TEST_P(ReadSpreadsheet, TakesTheRowsUnderTheHeaderAsTheyShow) {
    const ReadCase& c = GetParam();
    // A fatal check, since comparing the rows has no meaning if the bytes are not even recognised
    // as a spreadsheet.
    ASSERT_TRUE(report::isSpreadsheet(c.data));
    // Values are expected as text. Serial 45360 with a date style gives 09/03/2024, and 45360.75
    // adds three quarters of a day, giving 18:00:00, even though its format shows only hours and
    // minutes. A formula gives its stored result, so 1+1 gives 2. The number 1234.0 becomes 1234,
    // a boolean 1 becomes TRUE, and the error text #N/A is kept.
    EXPECT_EQ(report::readSpreadsheet(c.data), c.rows);
}

// Rich text is joined from its runs, "Bo" and "b_x000D_\nby" giving "Bob\r\nby", while the
// phonetic text is left out. A merged area has its value in the top left cell only; covered cells
// stay empty. Spouse and Children share one field as "Sam, Kit". In .ods a number comes from
// office:value, so 7700900456 and not the shown 7.7E+09; paragraphs are joined by a line feed and
// annotations dropped. Two repeated columns in two repeated rows give two contacts, each with
// "Same" twice.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadSpreadsheet,
    ::testing::Values(
        ReadCase{"titleRowsAbove",
                 xlsx({{"List", xlsxRow(1, {"Harbour Rowing Club"}) + xlsxRow(2, {"", "Name"}) +
                                    xlsxRow(4, {"Surname", "Given Name", "Mobile Phone"}) +
                                    xlsxRow(5, {"Okafor", "Ada", "+44 7700 900123"})}}),
                 {contact({"Okafor", "Ada", "", "", "", "", "+44 7700 900123"})}},
        ReadCase{"numbersDatesAndFormulas",
                 xlsx({{"List",
                        xlsxRow(1, {"Last Name", "Home Number", "Work Number", "Cell Number",
                                    "Address", "E-mail"}) +
                            "<row r=\"2\"><c r=\"A2\"><v>1234</v></c><c r=\"B2\"><v>7700900456</v>"
                            "</c><c r=\"C2\"><v>3.5</v></c><c r=\"D2\" s=\"1\"><v>45360</v></c>"
                            "<c r=\"E2\" s=\"2\"><v>45360.75</v></c><c r=\"F2\" t=\"str\">"
                            "<f>A2&amp;\"x\"</f><v>1234x</v></c></row>"
                            "<row r=\"3\"><c r=\"A3\"><f>1+1</f><v>2</v></c><c r=\"B3\" s=\"3\">"
                            "<v>1234.0</v></c><c r=\"C3\" t=\"b\"><v>1</v></c><c r=\"D3\" t=\"e\">"
                            "<v>#N/A</v></c><c r=\"E3\"><v>1E+20</v></c></row>"}}),
                 {contact({"1234", "", "", "09/03/2024 18:00:00", "7700900456", "3.5", "09/03/2024",
                           "1234x"}),
                  contact({"2", "", "", "1E+20", "1234", "TRUE", "#N/A"})}},
        ReadCase{
            "sharedRichAndInlineTexts",
            xlsx({{"List", kHeader + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c>"
                                     "<c r=\"B2\" t=\"s\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\">"
                                     "<is><t xml:space=\"preserve\"> 555-0199</t></is></c></row>"}},
                 "<si><t xml:space=\"preserve\">Anne </t></si><si><r><t>Bo</t></r><r><t "
                 "xml:space=\"preserve\">b_x000D_\nby</t></r><rPh><t>ボブ</t></rPh></si>"),
            {contact({"Anne ", "Bob\r\nby", "", "", "", "", " 555-0199"})}},
        ReadCase{
            "mergedCellsByTheirTopLeft",
            xlsx({{"List", kHeader + xlsxRow(2, {"Shared", "", "1"}) + xlsxRow(3, {"", "", "2"}) +
                               "<mergeCells count=\"1\"><mergeCell ref=\"A2:B3\"/></mergeCells>"}}),
            {contact({"Shared", "", "", "", "", "", "1"}), contact({"", "", "", "", "", "", "2"})}},
        ReadCase{"theFirstSheetWithAHeader",
                 xlsx({{"Empty", ""},
                       {"Notes", xlsxRow(1, {"Nothing", "here"})},
                       {"Club",
                        kHeader + xlsxRow(3, {"Baker", "Bo", "0123"}) + xlsxRow(4, {"", "", ""})},
                       {"Later", kHeader + xlsxRow(2, {"Never", "read"})}}),
                 {contact({"Baker", "Bo", "", "", "", "", "0123"})}},
        ReadCase{"otherHeaderNames",
                 xlsx({{"List",
                        xlsxRow(1, {"Family Name", "First Name", "Spouse", "Children", "Home Phone",
                                    "Business Phone", "Cell Phone", "E-mail Address"}) +
                            xlsxRow(2, {"Ng", "Li", "Sam", "Kit", "1", "2", "3", "l@x"})}}),
                 {contact({"Ng", "Li", "Sam, Kit", "", "1", "2", "3", "l@x"})}},
        ReadCase{"odsRepeatedRowsAndColumnsBlanksAndTypes",
                 ods("<table:table table:name=\"List\"><table:table-column "
                     "table:number-columns-repeated=\"16384\"/>"
                     "<table:table-row table:number-rows-repeated=\"5\"><table:table-cell "
                     "table:number-columns-repeated=\"16384\"/></table:table-row>"
                     "<table:table-row>" +
                     odsText("Last Name") + odsText("Home Number") + odsText("Address") +
                     odsText("E-mail") + odsText("Cell Number") +
                     "</table:table-row><table:table-row>" +
                     odsText("<text:s/>Anne<text:s text:c=\"2\"/>Lee<text:s/>") +
                     "<table:table-cell office:value-type=\"float\" office:value=\"7700900456\">"
                     "<text:p>7.7E+09</text:p></table:table-cell>"
                     "<table:table-cell office:value-type=\"string\"><text:p>Flat 2<text:tab/>A"
                     "</text:p><text:p>Rose<text:line-break/>Court</text:p>"
                     "<office:annotation><text:p>a note</text:p></office:annotation>"
                     "</table:table-cell><table:table-cell office:value-type=\"date\" "
                     "office:date-value=\"2024-03-09T14:05:30\"><text:p>x</text:p>"
                     "</table:table-cell><table:table-cell table:formula=\"of:=1+1\" "
                     "office:value-type=\"float\" office:value=\"2\"><text:p>2</text:p>"
                     "</table:table-cell></table:table-row><table:table-row "
                     "table:number-rows-repeated=\"1048000\"><table:table-cell "
                     "table:number-columns-repeated=\"16384\"/></table:table-row>"
                     "</table:table>"),
                 {contact({" Anne  Lee ", "", "", "Flat 2\tA\nRose\nCourt", "7700900456", "", "2",
                           "09/03/2024 14:05:30"})}},
        ReadCase{"odsMergedAndRepeatedValues",
                 ods("<table:table table:name=\"List\"><table:table-row>" + odsText("Last Name") +
                     odsText("First Name") +
                     "</table:table-row><table:table-row table:number-rows-repeated=\"2\">"
                     "<table:table-cell table:number-columns-repeated=\"2\" "
                     "office:value-type=\"string\"><text:p>Same</text:p></table:table-cell>"
                     "</table:table-row><table:table-row>" +
                     odsText("Top") +
                     "<table:covered-table-cell/></table:table-row></table:table>"),
                 {contact({"Same", "Same"}), contact({"Same", "Same"}), contact({"Top"})}}),
    [](const auto& info) { return std::string(info.param.name); });

// Turns the outcome into a string, so the cases can be checked in one loop. An exception not
// derived from std::runtime_error passes through and fails the test.
std::string failureOf(const QByteArray& data) {
    try {
        report::readSpreadsheet(data);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}

TEST(SpreadsheetImportFailure, BadInputIsRefusedWithOneMessage) {
    QString tooMany = kHeader;
    // Rows 2 to kMaxRows + 2 are kMaxRows + 1 rows of data, one more than the import may take.
    for (int row = 2; row <= phonelist::kMaxRows + 2; ++row)
        tooMany += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c></row>").arg(row);
    QByteArray truncated = xlsx({{"List", kHeader}});
    // A zip keeps its directory at the end of the file, so cutting the last 40 bytes takes away
    // the end record needed to find the entries.
    truncated.chop(40);
    // Each input is paired with words its message must contain. Shared text 7 does not exist
    // because the package has no shared strings. The row left open in the next case makes the XML
    // badly formed. In the .ods case a row with a value is repeated 2,000,000 times, which goes
    // past the last row a sheet can have; the repeated blank rows of the reading cases are
    // accepted.
    const struct {
        QByteArray data;
        const char* says;
    } cases[] = {
        {xlsx({{"List", xlsxRow(1, {"Nothing", "known"})}}), "No sheet has a header row"},
        {xlsx({{"List", tooMany}}), "more than 65,532 rows"},
        {xlsx({{"List", kHeader + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>7</v></c></row>"}}),
         "shared text 7"},
        {xlsx({{"List", kHeader + "<row r=\"2\"><c r=\"A2\"><v>1</v></c>"}}), "damaged"},
        {truncated, "damaged"},
        {ods("<table:table table:name=\"L\"><table:table-row "
             "table:number-rows-repeated=\"2000000\">"
             "<table:table-cell office:value-type=\"string\"><text:p>x</text:p></table:table-cell>"
             "</table:table-row></table:table>"),
         "last row"},
        {QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(600, '\0'), ""},
    };
    for (const auto& c : cases) {
        const std::string failure = failureOf(c.data);
        // Checked apart from the words, so that an import that wrongly succeeds is reported as
        // such.
        EXPECT_NE(failure, "no failure");
        EXPECT_NE(failure.find(c.says), std::string::npos) << failure;
        // The message has to fit on one line, whatever the parser below it reported.
        EXPECT_EQ(failure.find('\n'), std::string::npos) << failure;
    }
}

TEST(SpreadsheetImportFailure, AnEntryIsReadOnlyUpToItsLimit) {
    workbook::zip::PackageWriter package;
    package.add(QStringLiteral("big.xml"), QByteArray(4 << 20, ' '));
    const QByteArray small = package.finish();
    // 4 << 20 is 4,194,304 equal bytes, which pack into less than 65,536. The size of the file
    // therefore says little about the memory an entry needs.
    ASSERT_LT(small.size(), 64 * 1024) << "a small file that unpacks to much more";
    const workbook::zip::PackageReader reader(small);
    // The limit is inclusive: an entry of exactly that many bytes is returned whole.
    EXPECT_EQ(reader.read(QStringLiteral("big.xml"), 4 << 20).size(), 4 << 20);
    // With a limit of 1,048,576 the same entry must throw; a shortened result would look like
    // valid but incomplete data.
    EXPECT_THROW(reader.read(QStringLiteral("big.xml"), 1 << 20), std::runtime_error);
}

TEST(SpreadsheetImportFile, AZipOfAnotherKindIsRefusedAndTextStaysAnAddressBook) {
    QTemporaryDir folder;
    // A well-formed zip without a workbook in it, so the refusal rests on the content and not on
    // damage.
    workbook::zip::PackageWriter package;
    package.add(QStringLiteral("word/document.xml"), "<w/>");
    const QString other = folder.filePath(QStringLiteral("letter.docx"));
    core::writeReplacing(other, package.finish());
    try {
        report::importContacts(other);
        // Reached only if the import returns, in which case the catch block and its check would be
        // passed by unnoticed.
        ADD_FAILURE() << "imported";
    } catch (const std::runtime_error& e) {
        // The message must name the file, so that the user can tell which one was refused.
        EXPECT_NE(std::string(e.what()).find("letter.docx"), std::string::npos) << e.what();
    }
    const QString csv = folder.filePath(QStringLiteral("list.csv"));
    // Text goes through the same importContacts call and gives a contact with just its first two
    // fields filled.
    core::writeReplacing(csv, "Last Name,First Name\r\nOkafor,Ada\r\n");
    EXPECT_EQ(report::importContacts(csv).rows, ContactRows{contact({"Okafor", "Ada"})});
}

// This program's own sheet in each of its formats reads back as the rows it was made of,
// empty rows inside and at the end included, and so does the plain table of Export....
TEST(SpreadsheetImportFile, OwnSheetsAndTablesReadBackExactly) {
    std::vector<tests::Row> rows = tests::realisticRows();
    // Puts an empty row in third place, between filled ones, where a reader that skips blanks
    // would lose it. This needs at least two realistic rows.
    rows.insert(rows.begin() + 2, tests::emptyRows(1).front());
    // Texts that are easily changed on the way: blanks at the ends, double blanks, a tab, line
    // breaks at the start and end, and mixed \r and \n. The typed _x0041_ looks like the escape
    // .xlsx uses for the letter A and must come back as typed.
    rows.push_back({QStringLiteral(" 555-0199"), QStringLiteral("Anne "),
                    QStringLiteral("a  b\tc"), QStringLiteral("\nx\n"),
                    QStringLiteral("_x0041_ typed"), QStringLiteral("cr\r\nlf\r"), QString(),
                    QString()});
    rows.push_back(tests::emptyRows(1).front());
    ContactRows expected;
    for (const tests::Row& row : rows) {
        ContactRow texts;
        for (size_t field = 0; field < row.size(); ++field)
            texts[field] = tests::expectedText(row[field]);
        expected.append(texts);
    }
    const report::BuiltSheet built = report::buildSheet(
        workbook::Engine(),
        {tests::plainRows(rows), phonelist::defaultSheetTitle(), QStringLiteral("stamp")});
    QTemporaryDir folder;
    // The same built workbook is written three times and only the file name differs, so its suffix
    // decides the format.
    for (const char* name : {"own.xls", "own.xlsx", "own.ods"}) {
        const QString file = folder.filePath(QLatin1String(name));
        report::writeWorkbookFile(built.workbook->data(), file);
        EXPECT_EQ(report::importContacts(file).rows, expected) << name;
    }
    ContactRows nonEmpty = expected;
    // The plain table does not keep empty rows, so both those inside and the one at the end are
    // taken out of the expectation; the others keep their order.
    nonEmpty.removeIf([](const ContactRow& row) { return phonelist::isEmptyContact(row); });
    for (const char* name : {"table.xlsx", "table.ods"}) {
        const QString file = folder.filePath(QLatin1String(name));
        // Gets the list with its empty rows still in it, so the test also covers their being
        // dropped.
        report::exportContacts(file, expected);
        EXPECT_EQ(report::importContacts(file).rows, nonEmpty) << name;
    }
}

} // namespace
