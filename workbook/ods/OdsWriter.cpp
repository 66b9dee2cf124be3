/*
 * Turns a workbook into the bytes of an .ods package: content, styles, metadata and manifest are
 * each built in memory as XML, then zipped after the type entry. The content takes two passes over
 * the sheets. The first gathers formats, fonts, column widths and row heights into a shared table
 * of styles, which is written ahead of the tables; the second writes the tables and looks up the
 * same names. The styles part holds the default cell style, the page layout and the footer, taken
 * from the active sheet's page setup. A failed check throws, so no partial file is returned.
 */
#include "workbook/ods/OdsWriter.h"

#include "workbook/model/Palette.h"
#include "workbook/model/SizeChecks.h"
#include "workbook/ods/OdfText.h"
#include "workbook/zip/ZipPackage.h"

#include <QBuffer>
#include <QXmlStreamWriter>

#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

namespace workbook::ods {

namespace {
// Readers know elements by these URIs, not by the prefixes that declareNamespaces binds to them,
// so they must stay exact to the letter.
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kFo =
    QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kSvg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const QString kMeta = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
// Goes into the package twice, as the bytes of the mimetype entry and as the media type of the
// manifest's root entry; the two must agree.
const QString kMimeType = QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");
// Stands on the root element of each XML part and on the manifest's entry for the package itself.
const QString kVersion = QStringLiteral("1.3");


// Carries the text as UTF-8 in the exception's what(). Because it is marked noreturn, paperOf can
// end in a call to it without returning a value.
[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// The number always has a decimal point, whatever the user's locale. Rounding to two places also
// decides which columns share a style, since the text is the key in UsedStyles.
QString points(double value) {
    return QString::number(value, 'f', 2) + QStringLiteral("pt");
}

// Margins are held in points, 72 to the inch, so 54 becomes "0.7500in".
QString inches(double pointsValue) {
    return QString::number(pointsValue / 72.0, 'f', 4) + QStringLiteral("in");
}

// An index for which the palette gives no valid colour yields the caller's fallback: "transparent"
// for fills, black for text and borders.
QString colorText(int colorIndex, const QString& otherwise) {
    const QColor color = paletteColor(colorIndex);
    return color.isValid() ? color.name() : otherwise;
}

// Widths count characters of the standard font: 7 pixels a digit at 96 dpi plus 5 of padding,
// kept in 1/256 of a digit as the other formats keep them. An .ods holds a length instead, so
// the characters are measured as programs that lay out by the font's own metrics measure them
// when they open those formats: by the digit's advance, 0.556 em in Arial and its metric twin.
QString columnWidth(double width, double standardFontPoints) {
    // The check comes before the conversions to int below, which are undefined for values an int
    // cannot hold.
    checkedColumnWidth(width);
    // Under one character the padding is scaled in, 12 pixels for the whole character, so both
    // branches meet at 12 pixels for a width of 1. A width of 0 stays 0 rather than becoming 5.
    const int pixels = width < 1.0 ? int(std::trunc(width * 12 + 0.5))
                                   : int(std::trunc(width * 7 + 0.5)) + 5;
    // Width 10 gives 75 pixels, and 75 / 7 cut to 1/256 is 10.7109375 characters. With a 10 point
    // standard font that is 10.7109375 * 0.556 * 10, written as "59.55pt".
    const double characters = std::trunc(pixels / 7.0 * 256.0) / 256.0;
    constexpr double kDigitEm = 0.556;
    return points(characters * kDigitEm * standardFontPoints);
}

QString edgeText(const BorderEdge& edge) {
    if (edge.lineStyle != kLineStyleContinuous)
        return QStringLiteral("none");
    // Each continuous edge is written 0.75pt thick, which is one pixel at 96 dpi.
    return QStringLiteral("0.75pt solid ") + colorText(edge.colorIndex, QStringLiteral("#000000"));
}

// Locking and formula hiding are independent flags, but ODF wants them in one attribute, so each
// of the four combinations has its own text.
QString protectionOf(const CellFormat& format) {
    if (format.locked && format.formulaHidden)
        return QStringLiteral("protected formula-hidden");
    if (format.locked)
        return QStringLiteral("protected");
    return format.formulaHidden ? QStringLiteral("formula-hidden") : QStringLiteral("none");
}

// Portrait measures as ODF lengths; stylesPart swaps them for landscape. The pointers refer to
// string literals, so they stay valid for the whole run.
struct PaperSize {
    const char* width;
    const char* height;
};

PaperSize paperOf(int paperSize) {
    switch (paperSize) {
    case 1: return {"8.5in", "11in"};
    case 5: return {"8.5in", "14in"};
    case 8: return {"297mm", "420mm"};
    case 9: return {"210mm", "297mm"};
    case 11: return {"148mm", "210mm"};
    default:
        // An unlisted size stops the save instead of being replaced by some other paper.
        fail(QStringLiteral("The paper size %1 cannot be saved in an OpenDocument spreadsheet.")
                 .arg(paperSize));
    }
}

// The name follows from the format's index alone, so format 3 is "ce3" in the style list and in
// the tables without a lookup.
QString cellStyleName(int format) {
    return QStringLiteral("ce") + QString::number(format);
}

// What the sheets use, so that each style is written once.
struct UsedStyles {
    // A set of indexes into the workbook's formats; contentPart writes one cell style for each.
    std::set<int> formats;
    std::set<QString> fonts;
    std::map<QString, QString> columnWidths; // width text -> style name
    // The flag tells a row's own height from the sheet's default, so one height may have two
    // names, one for each use.
    std::map<std::pair<double, bool>, QString> rowHeights;

    QString columnStyle(const QString& width) {
        // For a width already known, emplace changes nothing and the stored name is returned; that
        // is how the second pass finds the names the first one gave.
        auto [it, added] = columnWidths.emplace(width, QString());
        // The size already counts the new entry, so the first width becomes "co1" and the next new
        // one "co2". Entries are not removed, which keeps the names unique.
        if (added)
            it->second = QStringLiteral("co") + QString::number(columnWidths.size());
        return it->second;
    }
    QString rowStyle(double height, bool custom) {
        auto [it, added] = rowHeights.emplace(std::make_pair(height, custom), QString());
        if (added)
            it->second = QStringLiteral("ro") + QString::number(rowHeights.size());
        return it->second;
    }
};

// Owns one XML document in memory. Take the writer from xml(), write the root element and its
// content, then call finish() once for the bytes.
class XmlPart {
public:
    XmlPart() : m_buffer(&m_bytes), m_xml(&m_buffer) {
        // The buffer must be open before the writer puts out the XML declaration.
        m_buffer.open(QIODevice::WriteOnly);
        // Indentation would add whitespace between elements, and in text content whitespace can
        // count.
        m_xml.setAutoFormatting(false);
        m_xml.writeStartDocument();
    }
    QXmlStreamWriter& xml() { return m_xml; }
    QByteArray finish() {
        // Ending the document also closes elements still open, so it must come before the bytes
        // are read.
        m_xml.writeEndDocument();
        m_buffer.close();
        return m_bytes;
    }

private:
    // The order of these members matters: the writer points to the buffer and the buffer to the
    // bytes, so each is built after what it uses and destroyed before it.
    QByteArray m_bytes;
    QBuffer m_buffer;
    QXmlStreamWriter m_xml;
};

// Call it right after the root element is started and before any child or text, while its start
// tag can still take declarations. They then hold for the whole part.
void declareNamespaces(QXmlStreamWriter& xml) {
    xml.writeNamespace(kOffice, QStringLiteral("office"));
    xml.writeNamespace(kStyle, QStringLiteral("style"));
    xml.writeNamespace(kTable, QStringLiteral("table"));
    xml.writeNamespace(kText, QStringLiteral("text"));
    xml.writeNamespace(kFo, QStringLiteral("fo"));
    xml.writeNamespace(kSvg, QStringLiteral("svg"));
}

// The declared name is the font's own family name, which is also what writeCellStyle puts in
// font-name. A style whose font is not in the set would refer to a face that is not declared.
void writeFontFaces(QXmlStreamWriter& xml, const std::set<QString>& fonts) {
    xml.writeStartElement(kOffice, QStringLiteral("font-face-decls"));
    for (const QString& font : fonts) {
        xml.writeEmptyElement(kStyle, QStringLiteral("font-face"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), font);
        xml.writeAttribute(kSvg, QStringLiteral("font-family"), font);
    }
    xml.writeEndElement();
}

// Writes each property even when it has its default value, so a style does not depend on what a
// reader assumes for a missing one. Serves both the numbered formats and the "Default" style.
void writeCellStyle(QXmlStreamWriter& xml, const QString& name, const CellFormat& format) {
    xml.writeStartElement(kStyle, QStringLiteral("style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), name);
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
    // Attributes attach to the element started last, so the cell properties must all be written
    // before the text properties begin.
    xml.writeEmptyElement(kStyle, QStringLiteral("table-cell-properties"));
    xml.writeAttribute(kFo, QStringLiteral("background-color"),
                       colorText(format.fillColorIndex, QStringLiteral("transparent")));
    xml.writeAttribute(kFo, QStringLiteral("border-left"), edgeText(format.left));
    xml.writeAttribute(kFo, QStringLiteral("border-top"), edgeText(format.top));
    xml.writeAttribute(kFo, QStringLiteral("border-right"), edgeText(format.right));
    xml.writeAttribute(kFo, QStringLiteral("border-bottom"), edgeText(format.bottom));
    xml.writeAttribute(kFo, QStringLiteral("wrap-option"),
                       format.wrapText ? QStringLiteral("wrap") : QStringLiteral("no-wrap"));
    xml.writeAttribute(kStyle, QStringLiteral("vertical-align"), QStringLiteral("bottom"));
    xml.writeAttribute(kStyle, QStringLiteral("cell-protect"), protectionOf(format));
    xml.writeEmptyElement(kStyle, QStringLiteral("text-properties"));
    xml.writeAttribute(kStyle, QStringLiteral("font-name"), format.font.name);
    xml.writeAttribute(kFo, QStringLiteral("font-size"), points(format.font.size));
    xml.writeAttribute(kFo, QStringLiteral("font-weight"),
                       format.font.bold ? QStringLiteral("bold") : QStringLiteral("normal"));
    xml.writeAttribute(kFo, QStringLiteral("font-style"),
                       format.font.italic ? QStringLiteral("italic") : QStringLiteral("normal"));
    xml.writeAttribute(kFo, QStringLiteral("color"),
                       colorText(format.font.colorIndex, QStringLiteral("#000000")));
    xml.writeEndElement();
}

// The rows of a print titles text such as "$4:$4", 0-based; nothing for none.
std::optional<std::pair<int, int>> titleRowsOf(const PageSetupData& page) {
    if (page.printTitleRows.isEmpty())
        return std::nullopt;
    const std::optional<std::pair<int, int>> rows = titleRowSpan(page.printTitleRows);
    // Rows are 0-based and kMaxRows is a count, so the last row allowed is kMaxRows - 1. Checking
    // the end here also bounds the loop in writeRows that adds each title row.
    if (!rows || rows->second >= kMaxRows)
        fail(QStringLiteral("The print titles \"%1\" cannot be saved: they must be whole rows.")
                 .arg(page.printTitleRows));
    return rows;
}

// Holds only references, so the workbook and the style table must outlive it. Call collectStyles()
// first, write the styles from the table, then call writeTables().
class ContentWriter {
public:
    ContentWriter(const WorkbookData& workbook, UsedStyles& used)
        : m_workbook(workbook), m_used(used) {}

    // Names every style the tables use, so that the styles can be written before them.
    void collectStyles() {
        for (const WorksheetData& sheet : m_workbook.sheets) {
            // The default width is registered even if each column has its own, because
            // writeColumns asks for it before looking for an override. What is registered here
            // must cover every request made while writing the tables.
            m_used.columnStyle(columnWidth(sheet.defaultColumnWidth, standardSize()));
            formatStyle(sheet.sheetFormat);
            m_used.rowStyle(checkedRowHeight(sheet.defaultRowHeight), false);
            for (const auto& [index, info] : sheet.columns) {
                // A negative width, height or format means that none is set and the sheet's value
                // applies. Zero is a real value.
                if (info.width >= 0)
                    m_used.columnStyle(columnWidth(info.width, standardSize()));
                if (info.format >= 0)
                    formatStyle(info.format);
            }
            for (const auto& [index, info] : sheet.rows) {
                if (info.height >= 0)
                    m_used.rowStyle(checkedRowHeight(info.height), true);
                if (info.format >= 0)
                    formatStyle(info.format);
            }
            for (const auto& [row, cells] : sheet.cells) {
                for (const auto& [column, cell] : cells)
                    formatStyle(cell.format);
            }
        }
    }

    void writeTables(QXmlStreamWriter& xml) {
        xml.writeStartElement(kOffice, QStringLiteral("spreadsheet"));
        for (const WorksheetData& sheet : m_workbook.sheets)
            writeTable(xml, sheet);
        xml.writeEndElement();
    }

private:
    // Format 0 supplies the standard font that column widths are measured in, so the workbook must
    // hold at least one format.
    double standardSize() const { return m_workbook.formats.at(0).font.size; }

    // Checks the index, records the format and its font, and returns the style's name. In the
    // second pass the sets already hold both, so it serves as a checked lookup.
    QString formatStyle(int format) {
        if (format < 0 || format >= m_workbook.formats.size())
            fail(QStringLiteral("A cell names a format the workbook does not hold."));
        m_used.formats.insert(format);
        m_used.fonts.insert(m_workbook.formats.at(format).font.name);
        return cellStyleName(format);
    }

    // Resolves each column of the sheet to its width and cell style, then writes runs of equal
    // neighbours as one element. Columns without settings are included, so the elements together
    // span the full width.
    void writeColumns(QXmlStreamWriter& xml, const WorksheetData& sheet) {
        struct Column {
            QString style;
            QString cellStyle;
            // Both names must match for columns to join a run; equal widths with different cell
            // formats stay apart.
            bool operator==(const Column&) const = default;
        };
        std::vector<Column> columns;
        for (int index = 0; index < kMaxColumns; ++index) {
            Column column{m_used.columnStyle(columnWidth(sheet.defaultColumnWidth, standardSize())),
                          formatStyle(sheet.sheetFormat)};
            // Width and format are overridden separately, so a column with only a format of its
            // own keeps the default width.
            if (auto it = sheet.columns.find(index); it != sheet.columns.end()) {
                if (it->second.width >= 0)
                    column.style =
                        m_used.columnStyle(columnWidth(it->second.width, standardSize()));
                if (it->second.format >= 0)
                    column.cellStyle = formatStyle(it->second.format);
            }
            columns.push_back(column);
        }
        // Each round finds the longest run from first on. If columns 0 to 2 are alike and 3
        // differs, last stops at 2, the repeat count is 2 - 0 + 1 = 3, and the next round starts
        // at 3.
        for (size_t first = 0; first < columns.size();) {
            size_t last = first;
            while (last + 1 < columns.size() && columns[last + 1] == columns[first])
                ++last;
            xml.writeEmptyElement(kTable, QStringLiteral("table-column"));
            xml.writeAttribute(kTable, QStringLiteral("style-name"), columns[first].style);
            if (last > first)
                xml.writeAttribute(kTable, QStringLiteral("number-columns-repeated"),
                                   QString::number(last - first + 1));
            xml.writeAttribute(kTable, QStringLiteral("default-cell-style-name"),
                               columns[first].cellStyle);
            first = last + 1;
        }
    }

    // Cells have no address in ODF; their place follows from the cells before them. The map's
    // ascending order therefore matters, and gaps must be filled.
    void writeCells(QXmlStreamWriter& xml, const std::map<int, Cell>& cells) {
        int next = 0;
        for (const auto& [column, cell] : cells) {
            if (column < 0 || column >= kMaxColumns)
                fail(QStringLiteral("A cell lies beyond the sheet's last column."));
            // The length counts UTF-16 units, so a character outside the basic plane counts as
            // two.
            if (cell.text.size() > kMaxCellTextLength)
                fail(QStringLiteral("A cell text has %1 characters; a cell holds at most "
                                    "32,767.")
                         .arg(cell.text.size()));
            // With cells in columns 1 and 5, a single filler stands for column 0 and one repeated
            // 5 - 2 = 3 times for columns 2 to 4. Fillers name no style, so the row's or column's
            // default applies.
            if (column > next) {
                xml.writeEmptyElement(kTable, QStringLiteral("table-cell"));
                if (column - next > 1)
                    xml.writeAttribute(kTable, QStringLiteral("number-columns-repeated"),
                                       QString::number(column - next));
            }
            // A cell without text is still written for its format, but gets no value type, so it
            // stays empty instead of holding an empty string.
            if (cell.text.isEmpty()) {
                xml.writeEmptyElement(kTable, QStringLiteral("table-cell"));
                xml.writeAttribute(kTable, QStringLiteral("style-name"), formatStyle(cell.format));
            } else {
                xml.writeStartElement(kTable, QStringLiteral("table-cell"));
                xml.writeAttribute(kTable, QStringLiteral("style-name"), formatStyle(cell.format));
                // Text is stored as a string whatever it looks like, so "007" keeps its zeros.
                xml.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("string"));
                xml.writeStartElement(kText, QStringLiteral("p"));
                writeParagraphText(xml, cell.text);
                xml.writeEndElement();
                xml.writeEndElement();
            }
            next = column + 1;
        }
    }

    // Writes the rows that carry something and stands in for the gaps between them with repeated
    // empty rows. Like cells, rows are placed by counting, so they must come in ascending order.
    void writeRows(QXmlStreamWriter& xml, const WorksheetData& sheet) {
        // A set merges the three sources, formatted rows, rows with cells and title rows, into
        // sorted order without duplicates.
        std::set<int> rows;
        for (const auto& [row, info] : sheet.rows)
            rows.insert(row);
        for (const auto& [row, cells] : sheet.cells) {
            if (!cells.empty())
                rows.insert(row);
        }
        // Rows repeated on every printed page are ODF's header rows; each is written on its
        // own, so that no run of empty rows reaches into them.
        const std::optional<std::pair<int, int>> titles = titleRowsOf(sheet.page);
        if (titles)
            for (int row = titles->first; row <= titles->second; ++row)
                rows.insert(row);
        // Must be asked for with false, as in collectStyles; with true it would be a new key whose
        // style was never written.
        const QString defaultRow = m_used.rowStyle(checkedRowHeight(sheet.defaultRowHeight), false);
        int next = 0;
        for (int row : rows) {
            if (row < 0 || row >= kMaxRows)
                fail(QStringLiteral("Row %1 lies beyond the sheet's last row.").arg(row + 1));
            // If row 0 was written and row 5 is next, one element repeated 5 - 1 = 4 times covers
            // rows 1 to 4. It is written before the header group opens, so it stays outside.
            if (row > next) {
                xml.writeStartElement(kTable, QStringLiteral("table-row"));
                xml.writeAttribute(kTable, QStringLiteral("style-name"), defaultRow);
                if (row - next > 1)
                    xml.writeAttribute(kTable, QStringLiteral("number-rows-repeated"),
                                       QString::number(row - next));
                xml.writeEmptyElement(kTable, QStringLiteral("table-cell"));
                xml.writeEndElement();
            }
            // All title rows are in the set, so both ends of the span are met and this element is
            // closed again after the last of them. Titles of one row open and close it in the same
            // round.
            if (titles && row == titles->first)
                xml.writeStartElement(kTable, QStringLiteral("table-header-rows"));
            xml.writeStartElement(kTable, QStringLiteral("table-row"));
            QString style = defaultRow;
            QString cellStyle;
            if (auto it = sheet.rows.find(row); it != sheet.rows.end()) {
                if (it->second.height >= 0)
                    style = m_used.rowStyle(checkedRowHeight(it->second.height), true);
                if (it->second.format >= 0)
                    cellStyle = formatStyle(it->second.format);
            }
            xml.writeAttribute(kTable, QStringLiteral("style-name"), style);
            // Without a format of its own the row names no default, which leaves its unwritten
            // cells to the column's style.
            if (!cellStyle.isEmpty())
                xml.writeAttribute(kTable, QStringLiteral("default-cell-style-name"), cellStyle);
            auto cells = sheet.cells.find(row);
            // A row kept only for its height, format or place among the titles still gets one
            // empty cell, as a row element needs a cell in it.
            if (cells != sheet.cells.end() && !cells->second.empty())
                writeCells(xml, cells->second);
            else
                xml.writeEmptyElement(kTable, QStringLiteral("table-cell"));
            xml.writeEndElement();
            if (titles && row == titles->second)
                xml.writeEndElement();
            next = row + 1;
        }
    }

    void writeTable(QXmlStreamWriter& xml, const WorksheetData& sheet) {
        // The length is counted in UTF-16 units.
        if (sheet.name.isEmpty() || sheet.name.size() > 31)
            fail(QStringLiteral("The sheet name \"%1\" cannot be saved: a name has 1 to 31 "
                                "characters.")
                     .arg(sheet.name));
        xml.writeStartElement(kTable, QStringLiteral("table"));
        xml.writeAttribute(kTable, QStringLiteral("name"), sheet.name);
        // All sheets share this table style, which contentPart defines and which leads to the one
        // master page in the styles part.
        xml.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("ta1"));
        writeColumns(xml, sheet);
        writeRows(xml, sheet);
        xml.writeEndElement();
    }

    const WorkbookData& m_workbook;
    UsedStyles& m_used;
};

// A spreadsheet footer's centre section, its page codes as ODF's fields: "&P" the page's
// number, "&N" the count of pages, "&&" an ampersand. No footer shows when there is none.
void writeFooter(QXmlStreamWriter& xml, const QString& center) {
    if (center.isEmpty()) {
        xml.writeEmptyElement(kStyle, QStringLiteral("footer"));
        xml.writeAttribute(kStyle, QStringLiteral("display"), QStringLiteral("false"));
        return;
    }
    xml.writeStartElement(kStyle, QStringLiteral("footer"));
    xml.writeStartElement(kStyle, QStringLiteral("region-center"));
    xml.writeStartElement(kText, QStringLiteral("p"));
    // Collects literal text until a field interrupts it. For "Page &P of &N" it writes "Page ",
    // the page number field, " of " and the page count field.
    QString plain;
    for (qsizetype i = 0; i < center.size(); ++i) {
        // Only an ampersand with a character after it starts a code, and "&p" works like "&P". A
        // lone ampersand at the end gives a null code and is kept as text.
        const QChar code = i + 1 < center.size() && center[i] == u'&' ? center[i + 1].toUpper()
                                                                       : QChar();
        if (code == u'P' || code == u'N') {
            xml.writeCharacters(plain);
            plain.clear();
            // The "1" is only the field's stored text; a program that lays out the pages puts in
            // the real number.
            xml.writeTextElement(kText, code == u'P' ? QStringLiteral("page-number")
                                                     : QStringLiteral("page-count"),
                                 QStringLiteral("1"));
            ++i;
        } else if (code == u'&') {
            // Skipping the second ampersand keeps it from starting a code of its own, so "&&P"
            // prints as "&P" and not as a page number.
            plain += u'&';
            ++i;
        } else {
            // An unknown code ends up here one character at a time, so "&X" stays in the footer as
            // written.
            plain += center[i];
        }
    }
    // Writes what follows the last field, or the whole text if there was none.
    xml.writeCharacters(plain);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
}

void checkPage(const PageSetupData& page) {
    if (!page.printArea.isEmpty())
        fail(QStringLiteral(
            "A print area cannot be saved; clear the print area to save the workbook."));
    if (page.orientation != kPortrait && page.orientation != kLandscape)
        fail(QStringLiteral("The page orientation %1 cannot be saved.").arg(page.orientation));
    for (double margin : {page.leftMargin, page.rightMargin, page.topMargin, page.bottomMargin}) {
        // The finite test is needed because NaN fails both comparisons and would pass as a valid
        // margin. The upper bound is 72 * 49 = 3528 points.
        if (!std::isfinite(margin) || margin < 0 || margin > 72.0 * 49)
            fail(QStringLiteral("The margin %1 cannot be saved: margins run from 0 to 49 inches.")
                     .arg(margin));
    }
}

// Builds content.xml. The order is fixed: collect the styles, write fonts and styles, then write
// the tables that refer to them.
QByteArray contentPart(const WorkbookData& workbook, UsedStyles& used) {
    ContentWriter content(workbook, used);
    content.collectStyles();
    XmlPart part;
    QXmlStreamWriter& xml = part.xml();
    xml.writeStartElement(kOffice, QStringLiteral("document-content"));
    declareNamespaces(xml);
    xml.writeAttribute(kOffice, QStringLiteral("version"), kVersion);
    writeFontFaces(xml, used.fonts);
    xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    // The key is already the finished length text, while row heights below are kept as numbers and
    // formatted on writing.
    for (const auto& [width, name] : used.columnWidths) {
        xml.writeStartElement(kStyle, QStringLiteral("style"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), name);
        xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-column"));
        xml.writeEmptyElement(kStyle, QStringLiteral("table-column-properties"));
        xml.writeAttribute(kStyle, QStringLiteral("column-width"), width);
        xml.writeEndElement();
    }
    for (const auto& [height, name] : used.rowHeights) {
        xml.writeStartElement(kStyle, QStringLiteral("style"));
        xml.writeAttribute(kStyle, QStringLiteral("name"), name);
        xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-row"));
        xml.writeEmptyElement(kStyle, QStringLiteral("table-row-properties"));
        xml.writeAttribute(kStyle, QStringLiteral("row-height"), points(height.first));
        // Keeps a reader from fitting the row to its content in place of the saved height.
        xml.writeAttribute(kStyle, QStringLiteral("use-optimal-row-height"),
                           QStringLiteral("false"));
        xml.writeEndElement();
    }
    xml.writeStartElement(kStyle, QStringLiteral("style"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("ta1"));
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table"));
    // Names the master page that stylesPart writes; the two texts must stay the same.
    xml.writeAttribute(kStyle, QStringLiteral("master-page-name"), QStringLiteral("Default"));
    xml.writeEmptyElement(kStyle, QStringLiteral("table-properties"));
    xml.writeAttribute(kTable, QStringLiteral("display"), QStringLiteral("true"));
    xml.writeEndElement();
    // Each index passed formatStyle's range check when it was collected, so the lookup here stays
    // within the list.
    for (int format : used.formats)
        writeCellStyle(xml, cellStyleName(format), workbook.formats.at(format));
    xml.writeEndElement();
    xml.writeStartElement(kOffice, QStringLiteral("body"));
    content.writeTables(xml);
    xml.writeEndElement();
    xml.writeEndElement();
    return part.finish();
}

// Builds styles.xml. The active sheet index must be in range, which writeWorkbook checks before it
// gets here.
QByteArray stylesPart(const WorkbookData& workbook) {
    const PageSetupData& page = workbook.sheets.at(size_t(workbook.activeSheet)).page;
    checkPage(page);
    const PaperSize paper = paperOf(page.paperSize);
    const bool landscape = page.orientation == kLandscape;
    XmlPart part;
    QXmlStreamWriter& xml = part.xml();
    xml.writeStartElement(kOffice, QStringLiteral("document-styles"));
    declareNamespaces(xml);
    xml.writeAttribute(kOffice, QStringLiteral("version"), kVersion);
    // The only cell style in this part is the one made from format 0, so its font is the only face
    // to declare.
    writeFontFaces(xml, {workbook.formats.at(0).font.name});
    xml.writeStartElement(kOffice, QStringLiteral("styles"));
    // A cell style and the master page below are both called "Default"; they are different kinds
    // of object and do not clash.
    writeCellStyle(xml, QStringLiteral("Default"), workbook.formats.at(0));
    xml.writeEndElement();
    xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    xml.writeStartElement(kStyle, QStringLiteral("page-layout"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("pm1"));
    xml.writeEmptyElement(kStyle, QStringLiteral("page-layout-properties"));
    // The orientation attribute does not turn the page by itself, so the measures are swapped too:
    // 210mm by 297mm becomes 297mm wide and 210mm high.
    xml.writeAttribute(kFo, QStringLiteral("page-width"),
                       QLatin1String(landscape ? paper.height : paper.width));
    xml.writeAttribute(kFo, QStringLiteral("page-height"),
                       QLatin1String(landscape ? paper.width : paper.height));
    xml.writeAttribute(kStyle, QStringLiteral("print-orientation"),
                       landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    xml.writeAttribute(kFo, QStringLiteral("margin-left"), inches(page.leftMargin));
    xml.writeAttribute(kFo, QStringLiteral("margin-right"), inches(page.rightMargin));
    xml.writeAttribute(kFo, QStringLiteral("margin-top"), inches(page.topMargin));
    xml.writeAttribute(kFo, QStringLiteral("margin-bottom"), inches(page.bottomMargin));
    // A fixed zoom and fitting to pages exclude each other, so only one kind of scaling is
    // written.
    if (page.zoomEnabled) {
        xml.writeAttribute(kStyle, QStringLiteral("scale-to"),
                           QString::number(page.zoom) + QStringLiteral("%"));
    } else {
        // Zero or less leaves the number of pages in that direction open, so the attribute is left
        // out.
        if (page.fitToPagesWide > 0)
            xml.writeAttribute(kStyle, QStringLiteral("scale-to-X"),
                               QString::number(page.fitToPagesWide));
        if (page.fitToPagesTall > 0)
            xml.writeAttribute(kStyle, QStringLiteral("scale-to-Y"),
                               QString::number(page.fitToPagesTall));
    }
    // The attribute lists what is printed. Grid and headers are not named and so stay off; any
    // comment setting other than none adds the annotations.
    xml.writeAttribute(kStyle, QStringLiteral("print"),
                       page.printComments == kPrintNoComments
                           ? QStringLiteral("objects charts drawings zero-values")
                           : QStringLiteral("annotations objects charts drawings zero-values"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(kOffice, QStringLiteral("master-styles"));
    xml.writeStartElement(kStyle, QStringLiteral("master-page"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Default"));
    xml.writeAttribute(kStyle, QStringLiteral("page-layout-name"), QStringLiteral("pm1"));
    xml.writeEmptyElement(kStyle, QStringLiteral("header"));
    xml.writeAttribute(kStyle, QStringLiteral("display"), QStringLiteral("false"));
    writeFooter(xml, page.centerFooter);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    return part.finish();
}

QByteArray metaPart() {
    XmlPart part;
    QXmlStreamWriter& xml = part.xml();
    // Namespaces written before the first element are declared on that element, so the root can
    // already use the prefix.
    xml.writeNamespace(kOffice, QStringLiteral("office"));
    xml.writeNamespace(kMeta, QStringLiteral("meta"));
    xml.writeStartElement(kOffice, QStringLiteral("document-meta"));
    xml.writeAttribute(kOffice, QStringLiteral("version"), kVersion);
    xml.writeStartElement(kOffice, QStringLiteral("meta"));
    xml.writeTextElement(kMeta, QStringLiteral("generator"), QStringLiteral("Brindlemark"));
    xml.writeEndElement();
    xml.writeEndElement();
    return part.finish();
}

// Lists the parts a reader should expect. The mimetype entry and the manifest itself are not
// listed.
QByteArray manifestPart() {
    XmlPart part;
    QXmlStreamWriter& xml = part.xml();
    xml.writeNamespace(kManifest, QStringLiteral("manifest"));
    xml.writeStartElement(kManifest, QStringLiteral("manifest"));
    xml.writeAttribute(kManifest, QStringLiteral("version"), kVersion);
    const auto entry = [&](const QString& path, const QString& type) {
        xml.writeEmptyElement(kManifest, QStringLiteral("file-entry"));
        xml.writeAttribute(kManifest, QStringLiteral("full-path"), path);
        // The entry "/" stands for the package as a whole, so it carries the document's version
        // and type.
        if (path == QStringLiteral("/"))
            xml.writeAttribute(kManifest, QStringLiteral("version"), kVersion);
        xml.writeAttribute(kManifest, QStringLiteral("media-type"), type);
    };
    entry(QStringLiteral("/"), kMimeType);
    // Must name the same parts that writeWorkbook adds; a new part needs an entry in both places.
    for (const char* name : {"content.xml", "styles.xml", "meta.xml"})
        entry(QLatin1String(name), QStringLiteral("text/xml"));
    xml.writeEndElement();
    return part.finish();
}

} // namespace

QByteArray writeWorkbook(const WorkbookData& workbook) {
    if (workbook.sheets.empty())
        fail(QStringLiteral("A workbook needs at least one sheet to be saved."));
    // The message counts sheets from 1, as a user does, while the index counts from 0.
    if (workbook.activeSheet < 0 || workbook.activeSheet >= int(workbook.sheets.size()))
        fail(QStringLiteral("The workbook's active sheet %1 does not exist.")
                 .arg(workbook.activeSheet + 1));
    UsedStyles used;
    const QByteArray content = contentPart(workbook, used);
    zip::PackageWriter package;
    // Readers find the type in the first entry's name and uncompressed bytes.
    package.add(QStringLiteral("mimetype"), kMimeType.toLatin1(), true);
    package.add(QStringLiteral("content.xml"), content);
    package.add(QStringLiteral("styles.xml"), stylesPart(workbook));
    package.add(QStringLiteral("meta.xml"), metaPart());
    package.add(QStringLiteral("META-INF/manifest.xml"), manifestPart());
    return package.finish();
}

} // namespace workbook::ods
