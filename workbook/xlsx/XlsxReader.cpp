/*
 * Reads the worksheets of an .xlsx package as the texts their cells show. The workbook part and
 * its relations are read first and tell where the sheets, shared texts and styles lie. Texts and
 * date styles are then loaded whole, because cells refer to them by index, and one SheetReader
 * goes through the sheet parts in workbook order. The XML reader reports damage by stopping rather
 * than by throwing, so the passes over a part end with checkXml.
 */
#include "workbook/xlsx/XlsxReader.h"

#include "workbook/zip/ZipPackage.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <set>
#include <stdexcept>

namespace workbook::xlsx {

namespace {
const QString kWorkbookPart = QStringLiteral("xl/workbook.xml");

[[noreturn]] void fail(const QString& text) {
    throw std::runtime_error(
        (QStringLiteral("The file is not a readable .xlsx workbook: ") + text).toStdString());
}

// A damaged part makes atEnd() true and ends a loop just as a normal end would. Without this check
// afterwards, a part cut short would pass for a shorter one.
void checkXml(const QXmlStreamReader& xml, const QString& part) {
    if (xml.hasError())
        fail(QStringLiteral("its part %1 is damaged (%2 at line %3).")
                 .arg(part, xml.errorString())
                 .arg(xml.lineNumber()));
}

// "_x000D_" and its kin stand for characters XML cannot carry; "_x005F_" keeps an underscore.
QString unescaped(const QString& text) {
    if (!text.contains(QStringLiteral("_x")))
        return text;
    // Matches do not overlap, which is what lets an underscore be kept: in "_x005F_x000D_" the
    // first seven characters become "_", the rest has no leading underscore left, and the result
    // is the literal "_x000D_".
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype from = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        out += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        from = match.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

// The characters of an <si> or <is>: its <t> and the <t> of its runs, not phonetic hints.
QString readStringItem(QXmlStreamReader& xml) {
    QString text;
    // The same code serves si and is elements, so the closing name is taken from the element the
    // reader stands on.
    const QString end = xml.name().toString();
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == end)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"rPh")
            xml.skipCurrentElement();
        else if (xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    return unescaped(text);
}

// Walks every element of a part, giving each start element to `visit`.
template <typename Visit>
void walk(const QByteArray& bytes, const QString& part, Visit visit) {
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        // The visitor may read on to the end of its element; the loop carries on from wherever it
        // left the reader.
        if (xml.readNext() == QXmlStreamReader::StartElement)
            visit(xml);
    }
    checkXml(xml, part);
}

std::vector<QString> sharedStrings(const zip::PackageReader& package, const QString& part) {
    std::vector<QString> strings;
    if (!package.contains(part))
        return strings;
    walk(package.read(part, kMaxPartBytes), part, [&](QXmlStreamReader& xml) {
        // Every si adds an entry, even an empty one, because cells name texts by their position.
        if (xml.name() == u"si")
            strings.push_back(readStringItem(xml));
    });
    return strings;
}

// Which cell formats (by index into cellXfs) show dates.
std::vector<bool> dateStyles(const zip::PackageReader& package, const QString& part) {
    std::vector<bool> styles;
    if (!package.contains(part))
        return styles;
    QHash<int, bool> customDates;
    // Elements named xf also occur in cellStyleXfs, but the style number of a cell counts only
    // those in cellXfs.
    bool inCellXfs = false;
    QXmlStreamReader xml(package.read(part, kMaxPartBytes));
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"numFmt") {
            customDates.insert(
                xml.attributes().value(QStringLiteral("numFmtId")).toInt(),
                isDateFormatCode(xml.attributes().value(QStringLiteral("formatCode")).toString()));
        } else if (xml.name() == u"cellXfs") {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == u"xf") {
            const int id = xml.attributes().value(QStringLiteral("numFmtId")).toInt();
            // A format defined in the file goes before the built-in one of the same number. This
            // relies on the numFmt elements coming ahead of cellXfs.
            styles.push_back(customDates.contains(id) ? customDates.value(id)
                                                      : isBuiltInDateFormat(id));
        }
    }
    checkXml(xml, part);
    return styles;
}

struct SheetEntry {
    QString name;
    QString part;
};

// Turns a relation's target into a name within the package: "/xl/styles.xml" loses its slash, and
// "worksheets/sheet1.xml", which is relative to the workbook part, becomes
// "xl/worksheets/sheet1.xml".
QString partOfTarget(const QString& target) {
    if (target.startsWith(u'/'))
        return target.mid(1);
    QString part = QStringLiteral("xl/") + target;
    // "../" steps are rare; only keep what stays inside the package.
    while (part.contains(QStringLiteral("/../"))) {
        const qsizetype at = part.indexOf(QStringLiteral("/../"));
        const qsizetype start = part.lastIndexOf(u'/', at - 1);
        part.remove(start + 1, at + 4 - start - 1);
    }
    return part;
}

// What the workbook part and its relations tell about the package. The two paths start with the
// usual places and stay in force when no relation names another.
struct WorkbookParts {
    std::vector<SheetEntry> sheets;
    bool date1904 = false;
    QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    QString styles = QStringLiteral("xl/styles.xml");
};

// The relations come first, since a sheet element gives only a relation id and the part has to be
// looked up with it. A workbook without a relations part fails as soon as it lists a sheet.
WorkbookParts workbookParts(const zip::PackageReader& package) {
    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    QHash<QString, QString> targets;
    if (package.contains(relsPart)) {
        walk(package.read(relsPart, kMaxPartBytes), relsPart, [&](QXmlStreamReader& xml) {
            if (xml.name() == u"Relationship")
                targets.insert(
                    xml.attributes().value(QStringLiteral("Id")).toString(),
                    partOfTarget(xml.attributes().value(QStringLiteral("Target")).toString()));
        });
    }
    WorkbookParts parts;
    for (const QString& target : targets) {
        if (target.endsWith(QStringLiteral("sharedStrings.xml")))
            parts.sharedStrings = target;
        if (target.endsWith(QStringLiteral("styles.xml")))
            parts.styles = target;
    }
    walk(package.read(kWorkbookPart, kMaxPartBytes), kWorkbookPart, [&](QXmlStreamReader& xml) {
        if (xml.name() == u"workbookPr") {
            const QStringView value = xml.attributes().value(QStringLiteral("date1904"));
            parts.date1904 = value == u"1" || value == u"true";
        } else if (xml.name() == u"sheet") {
            QString id;
            for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                // The attribute is found by its local name, whatever prefix the file binds to the
                // relations namespace; sheetId has a different local name and does not match.
                if (attribute.name() == u"id")
                    id = attribute.value().toString();
            }
            const QString name = xml.attributes().value(QStringLiteral("name")).toString();
            const QString part = targets.value(id);
            if (part.isEmpty())
                fail(QStringLiteral("the sheet \"%1\" has no part.").arg(name));
            parts.sheets.push_back({name, part});
        }
    });
    return parts;
}

// "B4" as row 3, column 1; false for a reference that is not one.
bool parseReference(QStringView reference, int& row, int& column) {
    // Letters count in base 26 with A as 1: "AB12" gives 1 * 26 + 2 = 28, so column 27 and row 11.
    // At most three letters are taken; a fourth stays with the digits and makes the number
    // unreadable. The outputs are set only on success.
    int c = 0;
    qsizetype i = 0;
    while (i < reference.size() && reference[i].isLetter() && i < 3) {
        c = c * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    const int r = reference.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1)
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

// Keeps references to the texts and date flags, which must outlive it. One object reads all
// sheets, so the cell limit applies to the workbook as a whole.
class SheetReader {
public:
    SheetReader(const std::vector<QString>& strings, const std::vector<bool>& dates, bool date1904)
        : m_strings(strings), m_dates(dates), m_date1904(date1904) {}

    void read(const QByteArray& bytes, const QString& part, ShownSheet& sheet) {
        QXmlStreamReader xml(bytes);
        int row = -1;
        int column = -1;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"row") {
                const QStringView r = xml.attributes().value(QStringLiteral("r"));
                // Without r a row follows the one before it. An unreadable r converts to 0,
                // becomes -1 and is refused below.
                row = r.isEmpty() ? row + 1 : r.toInt() - 1;
                column = -1;
                if (row < 0 || row >= kMaxShownRows)
                    fail(QStringLiteral("a row lies beyond the last row a sheet has."));
            } else if (xml.name() == u"c") {
                if (row < 0)
                    fail(QStringLiteral("a cell lies outside any row."));
                const QStringView reference = xml.attributes().value(QStringLiteral("r"));
                int refRow = row;
                // A cell without a reference stands right after the previous one, or in column 0
                // at the start of a row.
                int refColumn = column + 1;
                if (!reference.isEmpty() && !parseReference(reference, refRow, refColumn))
                    fail(QStringLiteral("a cell has the reference \"%1\".").arg(reference));
                column = refColumn;
                if (column < 0 || column >= kMaxShownColumns || refRow != row)
                    fail(QStringLiteral("a cell lies beyond the last column a sheet has."));
                const QString text = readCell(xml);
                // Comes before anything is stored, so a value cut off by damaged XML is not kept.
                checkXml(xml, part);
                // A cell without text still counts its row as used.
                sheet.lastRowWithCells = std::max(sheet.lastRowWithCells, row);
                if (!text.isEmpty()) {
                    if (++m_shown > kMaxShownCells)
                        fail(QStringLiteral("it holds more cells than can be read."));
                    sheet.cells[row][column] = text;
                }
            }
        }
        checkXml(xml, part);
    }

private:
    // Reads the whole c element first, leaving the reader at its end, and then interprets the
    // value by the type attribute. A missing type, or one without a branch of its own, is taken as
    // a number.
    QString readCell(QXmlStreamReader& xml) {
        const QString type = xml.attributes().value(QStringLiteral("t")).toString();
        const int style = xml.attributes().value(QStringLiteral("s")).toInt();
        QString value;
        QString inlineText;
        bool hasInline = false;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"v") {
                value = xml.readElementText();
            } else if (xml.name() == u"is") {
                inlineText = readStringItem(xml);
                hasInline = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        if (type == u"inlineStr")
            return hasInline ? inlineText : QString();
        if (type == u"s") {
            bool ok = false;
            const qulonglong index = value.toULongLong(&ok);
            // A missing index does not convert and is refused here as well.
            if (!ok || index >= m_strings.size())
                fail(QStringLiteral("a cell names shared text %1, which is not there.").arg(value));
            return m_strings[size_t(index)];
        }
        if (type == u"str" || type == u"e")
            return unescaped(value);
        if (type == u"b")
            return value.isEmpty() ? QString()
                                   : value.trimmed() == u"0" ? QStringLiteral("FALSE")
                                                             : QStringLiteral("TRUE");
        if (type == u"d") {
            const QDateTime when = QDateTime::fromString(value, Qt::ISODate);
            return when.isValid() ? shownDate(when) : value;
        }
        if (value.isEmpty())
            return QString();
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("a cell holds the number \"%1\".").arg(value.left(40)));
        // A missing s attribute has become style 0; a style outside the table shows the plain
        // number.
        if (style >= 0 && size_t(style) < m_dates.size() && m_dates[size_t(style)]) {
            const QDateTime when = dateOfSerial(number, m_date1904);
            if (when.isValid())
                return shownDate(when);
        }
        return generalNumber(number);
    }

    const std::vector<QString>& m_strings;
    const std::vector<bool>& m_dates;
    bool m_date1904;
    qsizetype m_shown = 0;
};

} // namespace

bool isXlsxPackage(const QByteArray& data) {
    if (!zip::looksLikeZip(data))
        return false;
    // A runtime_error while opening the package only means "no workbook" here; in readShownSheets
    // the same error reaches the caller.
    try {
        return zip::PackageReader(data).contains(kWorkbookPart);
    } catch (const std::runtime_error&) {
        return false;
    }
}

std::vector<ShownSheet> readShownSheets(const QByteArray& data) {
    const zip::PackageReader package(data);
    if (!package.contains(kWorkbookPart))
        fail(QStringLiteral("it holds no workbook part."));
    const WorkbookParts parts = workbookParts(package);
    const std::vector<QString> strings = sharedStrings(package, parts.sharedStrings);
    const std::vector<bool> dates = dateStyles(package, parts.styles);
    SheetReader reader(strings, dates, parts.date1904);
    std::vector<ShownSheet> sheets;
    for (const SheetEntry& entry : parts.sheets) {
        ShownSheet sheet;
        sheet.name = entry.name;
        // A sheet whose part is absent stays in the result, named but without cells, so the list
        // keeps the workbook's order and count.
        if (package.contains(entry.part))
            reader.read(package.read(entry.part, kMaxPartBytes), entry.part, sheet);
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace workbook::xlsx
