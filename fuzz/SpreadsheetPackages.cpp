/*
 * Builds fuzz inputs for the spreadsheet readers: the low bit of the first byte decides whether
 * the remaining bytes become the main XML part of a package made here or pass on as they are.
 */
#include "fuzz/SpreadsheetPackages.h"

#include "workbook/zip/ZipPackage.h"

namespace fuzz {

QByteArray xlsxInput(const QByteArray& input) {
    // An empty input has no first byte to test below.
    if (input.isEmpty())
        return input;
    const QByteArray rest = input.mid(1);
    if (!(input[0] & 1))
        return rest;
    // The companions fit together: rId1 leads to sheet1.xml, and the sheet can refer to shared
    // string 0 and cell formats 0 and 1.
    workbook::zip::PackageWriter package;
    package.add(QStringLiteral("xl/workbook.xml"),
                "<workbook xmlns:r=\"r\"><workbookPr date1904=\"0\"/><sheets>"
                "<sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>");
    package.add(QStringLiteral("xl/_rels/workbook.xml.rels"),
                "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
                "</Relationships>");
    package.add(QStringLiteral("xl/sharedStrings.xml"), "<sst><si><t>Last Name</t></si></sst>");
    package.add(QStringLiteral("xl/styles.xml"),
                "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>"
                "</styleSheet>");
    package.add(QStringLiteral("xl/worksheets/sheet1.xml"), rest);
    return package.finish();
}

QByteArray odsInput(const QByteArray& input) {
    if (input.isEmpty())
        return input;
    const QByteArray rest = input.mid(1);
    if (!(input[0] & 1))
        return rest;
    // OpenDocument wants the mimetype entry first, so it is added before the content.
    workbook::zip::PackageWriter package;
    package.add(QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
    package.add(QStringLiteral("content.xml"), rest);
    return package.finish();
}

} // namespace fuzz
