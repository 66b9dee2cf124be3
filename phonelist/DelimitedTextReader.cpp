#include "phonelist/DelimitedTextReader.h"

#include "phonelist/AddressBookError.h"
#include "phonelist/RecordSet.h"
#include "phonelist/TextDecoding.h"
#include "phonelist/TextLines.h"

#include <QBuffer>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace phonelist {
namespace {

struct Record {
    int line = 0;
    QStringList fields;

    bool isBlank() const { return fields.size() == 1 && fields.first().isEmpty(); }
};

constexpr int kDetectionRecords = 10;
constexpr int kDetectionLines = 10000;

enum class Decoding { Utf8, Windows1252 };

QString tooLongReason() {
    return QStringLiteral("the line is longer than any record a contact keeps (%1 MB)")
        .arg(TextLines::kMaxLineBytes / (1024 * 1024));
}

// The file's encoding, read through once: by its byte-order mark, else UTF-8 when every line
// is valid UTF-8, else Windows-1252.
Decoding chooseDecoding(TextLines& lines) {
    int invalidUtf8 = 0;
    int undefinedWindows1252 = 0;
    TextLines::Line line;
    while (lines.next(line)) {
        if (line.cut)
            throw AddressBookError(line.number, tooLongReason());
        if (invalidUtf8 == 0 && textdecoding::invalidUtf8Offset(line.bytes) >= 0)
            invalidUtf8 = line.number;
        if (undefinedWindows1252 == 0 && textdecoding::undefinedWindows1252Offset(line.bytes) >= 0)
            undefinedWindows1252 = line.number;
    }
    if (lines.fromUtf16() || lines.hadUtf8Mark()) {
        if (invalidUtf8 != 0)
            throw AddressBookError(invalidUtf8, textdecoding::notTextReason());
        return Decoding::Utf8;
    }
    if (invalidUtf8 == 0)
        return Decoding::Utf8;
    if (undefinedWindows1252 != 0)
        throw AddressBookError(undefinedWindows1252, textdecoding::notTextReason());
    return Decoding::Windows1252;
}

// RFC 4180 records, one at a time: fields split at the delimiter, quoted fields holding
// delimiters, doubled quotes and line breaks (each kept as LF). A field keeps at most one
// character more than a cell holds, so that an overlong one is still told. An unterminated
// quote fails when strict, else ends the last record.
class RecordReader {
public:
    RecordReader(TextLines& lines, Decoding decoding, QChar delimiter, bool strict)
        : m_lines(lines), m_decoding(decoding), m_delimiter(delimiter), m_strict(strict) {}

    bool next(Record& record) {
        record = Record{};
        TextLines::Line line;
        if (!m_lines.next(line))
            return false;
        TextLines::dropByteOrderMark(line);
        record.line = line.number;
        QString field;
        bool inQuotes = false;
        bool fieldStart = true;
        int openLine = 0;
        for (;;) {
            const QString text = decoded(line.bytes);
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                if (inQuotes) {
                    if (c != u'"') {
                        append(field, c);
                    } else if (i + 1 < text.size() && text[i + 1] == u'"') {
                        append(field, c);
                        ++i;
                    } else {
                        inQuotes = false;
                    }
                } else if (fieldStart && c == u'"') {
                    inQuotes = true;
                    openLine = line.number;
                    fieldStart = false;
                } else if (c == m_delimiter) {
                    record.fields.append(std::exchange(field, QString()));
                    fieldStart = true;
                } else {
                    append(field, c);
                    fieldStart = false;
                }
            }
            if (!inQuotes)
                break;
            if (!m_lines.next(line)) {
                if (m_strict)
                    throw AddressBookError(
                        openLine,
                        QStringLiteral("the quoted field that begins on this line is not closed"));
                break;
            }
            if (line.cut)
                throw AddressBookError(line.number, tooLongReason());
            append(field, u'\n');
        }
        record.fields.append(field);
        return true;
    }

private:
    QString decoded(const QByteArray& bytes) const {
        return m_decoding == Decoding::Utf8 ? textdecoding::fromUtf8Exactly(bytes)
                                            : textdecoding::fromWindows1252(bytes);
    }

    static void append(QString& field, QChar c) {
        if (field.size() <= RecordSet::kMaxTextLength)
            field.append(c);
    }

    TextLines& m_lines;
    Decoding m_decoding;
    QChar m_delimiter;
    bool m_strict;
};

// Tab, semicolon or comma, told from the first records (see detectDelimiter).
QChar delimiterOf(TextLines& lines, Decoding decoding) {
    const QChar candidates[] = {u'\t', u';', u','};
    QChar best;
    qsizetype bestCount = 1;
    QChar fallback = u',';
    qsizetype fallbackCount = 1;
    for (const QChar delimiter : candidates) {
        lines.restart();
        RecordReader reader(lines, decoding, delimiter, false);
        QList<Record> records;
        Record record;
        while (records.size() < kDetectionRecords && reader.next(record)) {
            if (!record.isBlank())
                records.append(record);
            if (record.line > kDetectionLines)
                break;
        }
        if (records.isEmpty())
            continue;
        const qsizetype count = records.first().fields.size();
        const bool same = std::all_of(records.begin(), records.end(),
                                      [&](const Record& r) { return r.fields.size() == count; });
        if (same && count > bestCount) {
            best = delimiter;
            bestCount = count;
        }
        if (count > fallbackCount) {
            fallback = delimiter;
            fallbackCount = count;
        }
    }
    return best.isNull() ? fallback : best;
}

QString key(const QString& header) {
    return header.trimmed().toLower();
}

class HeaderMap {
public:
    HeaderMap(const QStringList& header, bool whole) : m_whole(whole) {
        static const QRegularExpression phone(QStringLiteral("^phone (\\d+) - (type|value)$"));
        for (int i = 0; i < header.size(); ++i) {
            const QString name = key(header[i]);
            if (!m_index.contains(name))
                m_index.insert(name, i);
            const QRegularExpressionMatch match = phone.match(name);
            if (match.hasMatch()) {
                Pair& pair = m_pairs[match.captured(1).toInt()];
                (match.captured(2) == u"type" ? pair.type : pair.value) = i;
            }
        }
    }

    bool has(std::initializer_list<const char*> names) const {
        for (const char* name : names)
            if (m_index.contains(QString::fromLatin1(name)))
                return true;
        return false;
    }

    // The field of a column; another address book's multi-value field gives its first entry.
    QString value(const Record& record, int index) const {
        const QString field = index < record.fields.size() ? record.fields[index] : QString();
        if (m_whole)
            return field;
        const qsizetype separator = field.indexOf(QStringLiteral(" ::: "));
        return separator < 0 ? field : field.left(separator);
    }

    QString value(const Record& record, const char* name) const {
        const auto it = m_index.constFind(QString::fromLatin1(name));
        return it == m_index.constEnd() ? QString() : value(record, *it);
    }

    // The first of the named columns with a non-empty value.
    QString firstOf(const Record& record, std::initializer_list<const char*> names) const {
        for (const char* name : names) {
            const QString text = value(record, name);
            if (!text.isEmpty())
                return text;
        }
        return QString();
    }

    QString joined(const Record& record, std::initializer_list<const char*> names) const {
        QStringList parts;
        for (const char* name : names) {
            const QString text = value(record, name);
            if (!text.isEmpty())
                parts.append(text);
        }
        return parts.join(QStringLiteral(", "));
    }

    // "Phone N - Type" / "Phone N - Value" pairs, by N, filling the number columns still
    // empty; a leading "* " marks the primary entry and is ignored.
    void placePhonePairs(const Record& record, ContactRow& row) const {
        for (auto it = m_pairs.constBegin(); it != m_pairs.constEnd(); ++it) {
            if (it->type < 0 || it->value < 0)
                continue;
            QString type = value(record, it->type).trimmed();
            if (type.startsWith(QStringLiteral("* ")))
                type = type.mid(2).trimmed();
            type = type.toLower();
            const int column = type == u"home"     ? kHomeNumber
                               : type == u"work"   ? kWorkNumber
                               : type == u"mobile" ? kCellNumber
                                                   : -1;
            const QString number = value(record, it->value);
            if (column >= 0 && row[column].isEmpty() && !number.isEmpty())
                row[column] = number;
        }
    }

private:
    struct Pair {
        int type = -1;
        int value = -1;
    };

    QHash<QString, int> m_index;
    QMap<int, Pair> m_pairs;
    bool m_whole;
};

const std::initializer_list<const char*> kLastNames = {"last name", "family name", "surname"};
const std::initializer_list<const char*> kFirstNames = {"first name", "given name"};
const std::initializer_list<const char*> kNames = {"name", "full name", "display name"};
const std::initializer_list<const char*> kAddresses = {"address", "home address",
                                                       "address 1 - formatted"};
const std::initializer_list<const char*> kAddressParts = {
    "home street", "home street 2",    "home city",
    "home state",  "home postal code", "home country/region"};
const std::initializer_list<const char*> kHomeNumbers = {"home number", "home phone"};
const std::initializer_list<const char*> kWorkNumbers = {"work number", "work phone",
                                                         "business phone"};
const std::initializer_list<const char*> kCellNumbers = {"cell number", "mobile phone",
                                                         "mobile number", "cell phone"};
const std::initializer_list<const char*> kEmails = {"e-mail", "e-mail address", "email",
                                                    "primary email", "e-mail 1 - value"};

bool isKnownHeader(const QString& name) {
    static const QRegularExpression phone(QStringLiteral("^phone \\d+ - (type|value)$"));
    for (const auto& list : {kLastNames, kFirstNames, kNames, kAddresses, kAddressParts,
                             kHomeNumbers, kWorkNumbers, kCellNumbers, kEmails})
        for (const char* known : list)
            if (name == QLatin1String(known))
                return true;
    return name == u"spouse/kids" || name == u"spouse" || name == u"children" ||
           phone.match(name).hasMatch();
}

bool isHeader(const Record& record) {
    int known = 0;
    for (const QString& field : record.fields)
        if (isKnownHeader(key(field)))
            ++known;
    return known >= 2;
}

// The list's own captions, in order: a file this program wrote, whose texts are taken whole.
bool isOwnHeader(const Record& record) {
    const QStringList& captions = columnNames();
    if (record.fields.size() != captions.size())
        return false;
    for (int i = 0; i < captions.size(); ++i)
        if (key(record.fields[i]) != key(captions[i]))
            return false;
    return true;
}

ContactRow mapRecord(const HeaderMap& map, const Record& record) {
    ContactRow row;
    row[kLastName] = map.firstOf(record, kLastNames);
    row[kFirstName] = map.firstOf(record, kFirstNames);
    if (!map.has(kLastNames) && !map.has(kFirstNames))
        row[kLastName] = map.firstOf(record, kNames);
    row[kSpouseKids] = map.value(record, "spouse/kids");
    if (row[kSpouseKids].isEmpty())
        row[kSpouseKids] = map.joined(record, {"spouse", "children"});
    row[kAddress] = map.firstOf(record, kAddresses);
    if (row[kAddress].isEmpty())
        row[kAddress] = map.joined(record, kAddressParts);
    row[kHomeNumber] = map.firstOf(record, kHomeNumbers);
    row[kWorkNumber] = map.firstOf(record, kWorkNumbers);
    row[kCellNumber] = map.firstOf(record, kCellNumbers);
    map.placePhonePairs(record, row);
    row[kEmail] = map.firstOf(record, kEmails);
    return row;
}

} // namespace

QChar detectDelimiter(const QString& text) {
    QBuffer buffer;
    buffer.setData(text.toUtf8());
    buffer.open(QIODevice::ReadOnly);
    TextLines lines(buffer);
    return delimiterOf(lines, Decoding::Utf8);
}

ContactRows readDelimitedText(QIODevice& device) {
    TextLines lines(device);
    const Decoding decoding = chooseDecoding(lines);
    const QChar delimiter = delimiterOf(lines, decoding);
    lines.restart();
    RecordReader reader(lines, decoding, delimiter, true);
    ContactRows rows;
    Record record;
    if (!reader.next(record))
        return rows;
    const bool header = isHeader(record);
    const HeaderMap map(header ? record.fields : QStringList(), isOwnHeader(record));
    auto keep = [&rows](const Record& from, const ContactRow& row) {
        if (isEmptyContact(row))
            return;
        for (const QString& text : row)
            if (text.size() > RecordSet::kMaxTextLength)
                throw AddressBookError(from.line,
                                       QStringLiteral("a field holds more than the %1 characters "
                                                      "a cell can hold")
                                           .arg(QLocale().toString(RecordSet::kMaxTextLength)));
        if (rows.size() == kMaxRows)
            throw AddressBookError::tooManyContacts(from.line);
        rows.append(row);
    };
    if (header && !reader.next(record))
        return rows;
    do {
        if (header) {
            keep(record, mapRecord(map, record));
        } else {
            ContactRow row;
            for (int c = 0; c < kColumnCount && c < record.fields.size(); ++c)
                row[c] = record.fields[c];
            keep(record, row);
        }
    } while (reader.next(record));
    return rows;
}

ContactRows readDelimitedText(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return readDelimitedText(buffer);
}

} // namespace phonelist
