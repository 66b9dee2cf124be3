/*
 * Reads the tables of an OpenDocument spreadsheet in one forward pass over content.xml.
 * readShownSheets finds each table and hands the shared stream reader to a new TableReader, whose
 * readRow and readCell consume their own elements and leave the reader on the matching end tag.
 * Repeat counts are expanded only for rows and cells that show something. Broken limits throw at
 * once through fail, whereas an XML error merely ends the loops and is reported by readShownSheets
 * at the end.
 */
#include "workbook/ods/OdsReader.h"

#include "workbook/zip/ZipPackage.h"

#include <QXmlStreamReader>

#include <stdexcept>

namespace workbook::ods {

namespace {
const QString kMimeType = QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");
const QString kContent = QStringLiteral("content.xml");
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(
        (QStringLiteral("The file is not a readable OpenDocument spreadsheet: ") + text)
            .toStdString());
}

int repeatOf(const QXmlStreamReader& xml, const QString& name) {
    const QStringView value = xml.attributes().value(kTable, name);
    // A missing attribute means one. Zero, negative, non-numeric and int-overflowing counts are
    // refused, so callers can rely on at least 1.
    if (value.isEmpty())
        return 1;
    bool ok = false;
    const int count = value.toInt(&ok);
    if (!ok || count < 1)
        fail(QStringLiteral("a repeat count \"%1\" is not a number.").arg(value.left(20)));
    return count;
}

// The characters of a paragraph: blanks from text:s, tabs, line breaks, and the text of spans
// and links; notes and other objects inside are not part of what the cell shows.
void readParagraph(QXmlStreamReader& xml, QString& text) {
    // Starts with the reader on the opening tag. Child elements are consumed whole, by skipping or
    // by recursion, so the first end tag seen here is the paragraph's or span's own.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            return;
        if (token == QXmlStreamReader::Characters) {
            text += xml.text();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.namespaceUri() != kText) {
            xml.skipCurrentElement();
        } else if (xml.name() == u"s") {
            const QStringView count = xml.attributes().value(kText, QStringLiteral("c"));
            const int blanks = count.isEmpty() ? 1 : count.toInt();
            // The count comes from the file, so it is bounded before a string of that length is
            // built. Text that is no number converts to 0 and adds no blanks.
            if (blanks < 0 || blanks > 32767)
                fail(QStringLiteral("a run of blanks is %1 long.").arg(count.left(20)));
            text += QString(blanks, u' ');
            xml.skipCurrentElement();
        } else if (xml.name() == u"tab") {
            text += u'\t';
            xml.skipCurrentElement();
        } else if (xml.name() == u"line-break") {
            text += u'\n';
            xml.skipCurrentElement();
        } else if (xml.name() == u"span" || xml.name() == u"a") {
            readParagraph(xml, text);
        } else if (xml.name() == u"note") {
            xml.skipCurrentElement();
        } else {
            // Other text elements, such as fields, contribute the characters they contain.
            readParagraph(xml, text);
        }
    }
}

QString timeText(QStringView duration) {
    // PThhHmmMss(.fff)S: a time of day, shown as the clock shows it.
    int hours = 0, minutes = 0;
    double seconds = 0;
    QString number;
    // Digits gather until a letter says what they were: "PT01H30M05S" gives 1, 30 and 5, shown as
    // 01:30:05.
    for (QChar c : duration.mid(2)) {
        if (c.isDigit() || c == u'.') {
            number += c;
            continue;
        }
        if (c == u'H')
            hours = number.toInt();
        else if (c == u'M')
            minutes = number.toInt();
        else if (c == u'S')
            seconds = number.toDouble();
        number.clear();
    }
    // Seconds are rounded before the parts are added, so 59.6 seconds count as 60 and carry into
    // the next minute.
    const QTime time = QTime(0, 0).addSecs(hours * 3600 + minutes * 60 + int(seconds + 0.5));
    return time.toString(QStringLiteral("hh:mm:ss"));
}

// Fills one ShownSheet from one table element. The row position and the cell count run on from row
// to row, so each table needs a fresh object, and read is called with the stream on the table's
// start tag.
class TableReader {
public:
    explicit TableReader(QXmlStreamReader& xml) : m_xml(xml) {}

    void read(ShownSheet& sheet) {
        m_sheet = &sheet;
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::EndElement && m_xml.name() == u"table" &&
                m_xml.namespaceUri() == kTable)
                return;
            if (token != QXmlStreamReader::StartElement)
                continue;
            // Row groups and header rows match none of these branches, so the loop simply steps
            // into them and finds their rows. A nested table must be skipped whole, or its end tag
            // would be taken for the end of this sheet.
            if (m_xml.namespaceUri() == kTable && m_xml.name() == u"table-row")
                readRow();
            else if (m_xml.namespaceUri() == kTable && m_xml.name() == u"table")
                m_xml.skipCurrentElement(); // a table inside a shape is not part of the sheet
            else if (m_xml.namespaceUri() != kTable)
                m_xml.skipCurrentElement();
        }
    }

private:
    void readRow() {
        // The row's attributes have to be read before the loop below moves the stream on to its
        // cells.
        const int repeat = repeatOf(m_xml, QStringLiteral("number-rows-repeated"));
        std::map<int, QString> cells;
        bool formatted = false;
        int column = 0;
        while (m_xml.readNextStartElement()) {
            // Covered cells, hidden under a merged one, still take up columns and must be counted
            // to keep later cells in place.
            const bool cell =
                m_xml.namespaceUri() == kTable &&
                (m_xml.name() == u"table-cell" || m_xml.name() == u"covered-table-cell");
            if (!cell) {
                m_xml.skipCurrentElement();
                continue;
            }
            const int columns = repeatOf(m_xml, QStringLiteral("number-columns-repeated"));
            formatted = formatted ||
                        !m_xml.attributes().value(kTable, QStringLiteral("style-name")).isEmpty();
            const QString text = readCell();
            if (!text.isEmpty()) {
                // Only cells with text are held to the limit, because an empty filler cell may be
                // repeated far to the right. At column 16380 a repeat of 4 just fits, ending at
                // 16383, and 5 is refused.
                if (qint64(column) + columns > kMaxShownColumns)
                    fail(QStringLiteral("a row reaches past the last column a sheet has."));
                for (int i = 0; i < columns; ++i)
                    cells[column + i] = text;
            }
            // The sum is made in 64 bits and capped, so huge repeat counts on empty cells cannot
            // overflow the column.
            column = int(std::min<qint64>(qint64(column) + columns, kMaxShownColumns));
        }
        // The cell loop also stops on an XML error, and a row read only in part is not stored.
        if (m_xml.hasError())
            return;
        if (!cells.empty()) {
            if (qint64(m_row) + repeat > kMaxShownRows)
                fail(QStringLiteral("the sheet reaches past the last row a sheet has."));
            // Counted before the copies are made, so an excessive repeat is refused without first
            // using the memory. The product can exceed 32 bits: 16384 cells times 1048576 rows.
            m_shown += qint64(cells.size()) * repeat;
            if (m_shown > kMaxShownCells)
                fail(QStringLiteral("it holds more cells than can be read."));
            for (int i = 0; i < repeat; ++i)
                m_sheet->cells[m_row + i] = cells;
        }
        // A blank row with a style extends the sheet only when it stands alone; a repeated one is
        // treated as filler. Rows with text count with all their repeats: row 10 repeated 3 times
        // ends at 12.
        if ((!cells.empty() || formatted) && repeat == 1)
            m_sheet->lastRowWithCells = m_row;
        else if (!cells.empty())
            m_sheet->lastRowWithCells = m_row + repeat - 1;
        // Empty repeated rows only move the position; past the last row they are ignored.
        m_row = int(std::min<qint64>(qint64(m_row) + repeat, kMaxShownRows));
    }

    // Prefers the typed value in the attributes to the paragraphs, which hold the text as
    // formatted by the program that saved it: a currency cell with value 1234.5 and text
    // "1,234.50" gives "1234.5". The paragraphs serve when a number or date cannot be parsed.
    QString readCell() {
        // Copied before the children are read, since the stream's own attributes change with each
        // element. The type view points into this copy.
        const QXmlStreamAttributes attributes = m_xml.attributes();
        const QStringView type = attributes.value(kOffice, QStringLiteral("value-type"));
        QString paragraphs;
        bool first = true;
        // The children are consumed whatever the type, because readRow expects the stream on the
        // cell's end tag.
        while (m_xml.readNextStartElement()) {
            if (m_xml.namespaceUri() == kText && m_xml.name() == u"p") {
                // A flag rather than a test for empty text, so that an empty first paragraph still
                // gives its line break.
                if (!first)
                    paragraphs += u'\n';
                first = false;
                readParagraph(m_xml, paragraphs);
            } else {
                m_xml.skipCurrentElement();
            }
        }
        if (type == u"float" || type == u"percentage" || type == u"currency") {
            bool ok = false;
            const double value = attributes.value(kOffice, QStringLiteral("value")).toDouble(&ok);
            return ok ? generalNumber(value) : paragraphs;
        }
        if (type == u"date") {
            const QString value =
                attributes.value(kOffice, QStringLiteral("date-value")).toString();
            QDateTime when = QDateTime::fromString(value, Qt::ISODate);
            if (!when.isValid())
                when = QDateTime(QDate::fromString(value, Qt::ISODate), QTime(0, 0));
            // "2024-03-05T14:30:00" is shown as 05/03/2024 14:30:00, and a date without a time as
            // the date alone.
            return when.isValid() ? shownDate(when) : paragraphs;
        }
        if (type == u"time")
            return timeText(attributes.value(kOffice, QStringLiteral("time-value")));
        if (type == u"boolean") {
            const QStringView value = attributes.value(kOffice, QStringLiteral("boolean-value"));
            return value == u"true" || value == u"1" ? QStringLiteral("TRUE")
                                                     : QStringLiteral("FALSE");
        }
        // When present, the attribute wins over the paragraphs, even if it is empty.
        if (type == u"string" && attributes.hasAttribute(kOffice, QStringLiteral("string-value")))
            return attributes.value(kOffice, QStringLiteral("string-value")).toString();
        return paragraphs;
    }

    QXmlStreamReader& m_xml;
    ShownSheet* m_sheet = nullptr;
    // The 0-based position of the next row, capped at kMaxShownRows.
    int m_row = 0;
    qint64 m_shown = 0;
};

} // namespace

bool isOdsPackage(const QByteArray& data) {
    if (!zip::looksLikeZip(data))
        return false;
    try {
        const zip::PackageReader package(data);
        return package.contains(QStringLiteral("mimetype")) &&
               package.read(QStringLiteral("mimetype"), 256).trimmed() == kMimeType.toLatin1();
    } catch (const std::runtime_error&) {
        // A zip that cannot be opened or read is answered with false, so the caller can go on to
        // try other formats.
        return false;
    }
}

std::vector<ShownSheet> readShownSheets(const QByteArray& data) {
    const zip::PackageReader package(data);
    if (!package.contains(kContent))
        fail(QStringLiteral("it has no content part."));
    QXmlStreamReader xml(package.read(kContent, kMaxPartBytes));
    std::vector<ShownSheet> sheets;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.namespaceUri() == kTable && xml.name() == u"table") {
            ShownSheet sheet;
            sheet.name = xml.attributes().value(kTable, QStringLiteral("name")).toString();
            // Works on the same stream, so the outer loop carries on just after this table.
            TableReader(xml).read(sheet);
            sheets.push_back(std::move(sheet));
        }
    }
    // Checked only after the loop, as atEnd is also true after an error. Sheets gathered before
    // the damage are discarded by the throw, never returned as if complete.
    if (xml.hasError())
        fail(QStringLiteral("its content is damaged (%1 at line %2).")
                 .arg(xml.errorString())
                 .arg(xml.lineNumber()));
    return sheets;
}

} // namespace workbook::ods
