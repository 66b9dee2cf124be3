/*
 * Reads delimited text, or tables already split into fields, into contact rows. readDelimitedText
 * decodes the bytes, lets detectDelimiter try each candidate on a sample, then parses the whole
 * text strictly. If the first record names known columns, a HeaderMap built from it guides
 * mapRecord through the records below; otherwise fields are taken by position. rowsUnderHeader
 * joins in at the HeaderMap step and does not test the header itself.
 */
#include "phonelist/DelimitedTextReader.h"

#include "phonelist/AddressBookError.h"
#include "phonelist/TextDecoding.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace phonelist {
namespace {

struct Record {
    int line = 0;
    QStringList fields;

    // An empty line parses to one empty field. A line holding only a delimiter has two and is not
    // blank.
    bool isBlank() const { return fields.size() == 1 && fields.first().isEmpty(); }
};

// Detection parses the text once per candidate, so it looks at no more than this many records.
constexpr int kDetectionRecords = 10;

// RFC 4180 records: fields split at the delimiter, quoted fields holding delimiters, doubled
// quotes and line breaks, records ending at LF or CR LF. Stops after maxRecords (-1: all).
// An unterminated quote fails when strict, else ends the last record.
QList<Record> parseRecords(const QString& text, QChar delimiter, int maxRecords, bool strict) {
    QList<Record> records;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    int line = 1;
    while (pos < size && (maxRecords < 0 || records.size() < maxRecords)) {
        Record record;
        record.line = line;
        QString field;
        bool ended = false;
        while (!ended) {
            bool crPending = false; // a CR read outside quotes, dropped when LF follows
            // A quote opens a quoted field only as the field's first character; in a"b it is
            // ordinary text.
            if (pos < size && text[pos] == u'"') {
                const int openLine = line;
                ++pos;
                bool closed = false;
                while (pos < size) {
                    const QChar c = text[pos];
                    if (c == u'"') {
                        // Two quotes stand for one and the field goes on: "a""b" gives a"b.
                        if (pos + 1 < size && text[pos + 1] == u'"') {
                            field.append(c);
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        closed = true;
                        break;
                    }
                    // Line breaks inside quotes count too, so that a later error names the right
                    // line.
                    if (c == u'\n')
                        ++line;
                    field.append(c);
                    ++pos;
                }
                if (!closed && strict)
                    throw AddressBookError(
                        openLine,
                        QStringLiteral("the quoted field that begins on this line is not closed"));
            }
            // Unquoted text, or what follows a closing quote, runs to the delimiter or the
            // end of the line, as written.
            while (pos < size) {
                // With a comma as delimiter, "a,b"c,d gives the fields a,bc and d.
                const QChar c = text[pos];
                if (c == delimiter) {
                    ++pos;
                    break;
                }
                if (c == u'\n') {
                    // The flag is set only in this loop, so a CR that came from inside the quotes
                    // is never chopped off.
                    if (crPending)
                        field.chop(1);
                    ++pos;
                    ++line;
                    ended = true;
                    break;
                }
                // Any other character clears the flag again: the CR in the middle of a line stays
                // in the field.
                crPending = c == u'\r';
                field.append(c);
                ++pos;
            }
            if (pos >= size && !ended) {
                if (crPending)
                    field.chop(1);
                ended = true;
            }
            record.fields.append(field);
            field.clear();
        }
        records.append(record);
    }
    return records;
}

// Headers are compared in this form, so " E-Mail " matches "e-mail". The name tables below must
// therefore be in lower case.
QString key(const QString& header) {
    return header.trimmed().toLower();
}

// Finds a record's fields by the names in the header. A column that is missing and one that is
// empty both read as an empty text; only has() tells them apart.
class HeaderMap {
public:
    HeaderMap(const QStringList& header, bool whole) : m_whole(whole) {
        static const QRegularExpression phone(QStringLiteral("^phone (\\d+) - (type|value)$"));
        for (int i = 0; i < header.size(); ++i) {
            const QString name = key(header[i]);
            // When a header names a column twice, the first one counts.
            if (!m_index.contains(name))
                m_index.insert(name, i);
            const QRegularExpressionMatch match = phone.match(name);
            if (match.hasMatch()) {
                // The lookup creates the pair with both columns at -1, so type and value may stand
                // in either order. A pair with just one of them is skipped later.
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
        // A record may be shorter than the header; its missing fields read as empty.
        const QString field = index < record.fields.size() ? record.fields[index] : QString();
        if (m_whole)
            return field;
        // "555-1 ::: 555-2" gives "555-1".
        const qsizetype separator = field.indexOf(QStringLiteral(" ::: "));
        return separator < 0 ? field : field.left(separator);
    }

    QString value(const Record& record, const char* name) const {
        const auto it = m_index.constFind(QString::fromLatin1(name));
        return it == m_index.constEnd() ? QString() : value(record, *it);
    }

    // The first of the named columns with a non-empty value.
    QString firstOf(const Record& record, std::initializer_list<const char*> names) const {
        // The order of the names decides, not the order of the columns in the file. An empty "last
        // name" lets a filled "surname" through.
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
            // Empty parts are left out, so no stray commas appear: "1 Elm St", "" and
            // "Springfield" give "1 Elm St, Springfield".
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
            // "* Mobile" becomes "mobile" and fills the cell number.
            QString type = value(record, it->type).trimmed();
            if (type.startsWith(QStringLiteral("* ")))
                type = type.mid(2).trimmed();
            type = type.toLower();
            // Any other type, such as "fax", gives -1 and its number is not taken.
            const int column = type == u"home"     ? kHomeNumber
                               : type == u"work"   ? kWorkNumber
                               : type == u"mobile" ? kCellNumber
                                                   : -1;
            const QString number = value(record, it->value);
            // A filled column is never overwritten, so of two mobile pairs with numbers the one
            // with the lower N wins.
            if (column >= 0 && row[column].isEmpty() && !number.isEmpty())
                row[column] = number;
        }
    }

private:
    // Column positions in the header, -1 while not found.
    struct Pair {
        int type = -1;
        int value = -1;
    };

    QHash<QString, int> m_index;
    // A QMap, since placePhonePairs relies on going through the pairs by rising N.
    QMap<int, Pair> m_pairs;
    // Set for the list's own files, where " ::: " is part of the text and must not cut it.
    bool m_whole;
};

// These tables serve both isKnownHeader and mapRecord, so a name added here is recognised and read
// alike. Within a table, earlier names take precedence.
const std::initializer_list<const char*> kLastNames = {"last name", "family name", "surname"};
const std::initializer_list<const char*> kFirstNames = {"first name", "given name"};
const std::initializer_list<const char*> kNames = {"name", "full name", "display name"};
const std::initializer_list<const char*> kAddresses = {"address", "home address",
                                                       "address 1 - formatted"};
// The order here is the order of the parts in the joined address.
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

// Expects a name that has already been through key().
bool isKnownHeader(const QString& name) {
    static const QRegularExpression phone(QStringLiteral("^phone \\d+ - (type|value)$"));
    for (const auto& list : {kLastNames, kFirstNames, kNames, kAddresses, kAddressParts,
                             kHomeNumbers, kWorkNumbers, kCellNumbers, kEmails})
        for (const char* known : list)
            if (name == QLatin1String(known))
                return true;
    // mapRecord asks for these names directly rather than through a table, so the two places must
    // agree.
    return name == u"spouse/kids" || name == u"spouse" || name == u"children" ||
           phone.match(name).hasMatch();
}

bool isHeader(const Record& record) {
    int known = 0;
    for (const QString& field : record.fields)
        if (isKnownHeader(key(field)))
            ++known;
    // One match is not enough, as a data row may hold such a word by chance. "Name,Email" is a
    // header; "Email,Notes" is not.
    return known >= 2;
}

// The list's own captions, in order: a file this program wrote, whose texts are taken whole.
bool isOwnHeader(const Record& record) {
    const QStringList& captions = columnNames();
    if (record.fields.size() != captions.size())
        return false;
    // Order matters: the same captions rearranged count as another program's header, and
    // multi-value fields are then cut.
    for (int i = 0; i < captions.size(); ++i)
        if (key(record.fields[i]) != key(captions[i]))
            return false;
    return true;
}

ContactRow mapRecord(const HeaderMap& map, const Record& record) {
    ContactRow row;
    row[kLastName] = map.firstOf(record, kLastNames);
    row[kFirstName] = map.firstOf(record, kFirstNames);
    // Full names are used only if the file has no last-name or first-name column at all. They are
    // not split: "Ann Lee" goes whole into the last name.
    if (!map.has(kLastNames) && !map.has(kFirstNames))
        row[kLastName] = map.firstOf(record, kNames);
    row[kSpouseKids] = map.value(record, "spouse/kids");
    // A spouse "Pat" and children "Sam" give "Pat, Sam".
    if (row[kSpouseKids].isEmpty())
        row[kSpouseKids] = map.joined(record, {"spouse", "children"});
    row[kAddress] = map.firstOf(record, kAddresses);
    if (row[kAddress].isEmpty())
        row[kAddress] = map.joined(record, kAddressParts);
    row[kHomeNumber] = map.firstOf(record, kHomeNumbers);
    row[kWorkNumber] = map.firstOf(record, kWorkNumbers);
    row[kCellNumber] = map.firstOf(record, kCellNumbers);
    // Must come after the three number columns are set, because it fills only those still empty; a
    // plainly named column thus beats a pair.
    map.placePhonePairs(record, row);
    row[kEmail] = map.firstOf(record, kEmails);
    return row;
}

} // namespace

QChar detectDelimiter(const QString& text) {
    // Only a higher count replaces an earlier candidate, so on a tie tab beats semicolon and
    // semicolon beats comma.
    const QChar candidates[] = {u'\t', u';', u','};
    QChar best;
    // Starting at 1 keeps out a candidate that splits nothing.
    qsizetype bestCount = 1;
    QChar fallback = u',';
    qsizetype fallbackCount = 1;
    for (const QChar delimiter : candidates) {
        // Not strict, so a quote left open does not throw here; the full parse in
        // readDelimitedText reports it.
        QList<Record> records = parseRecords(text, delimiter, kDetectionRecords, false);
        // Blank lines have one field and would spoil the comparison of counts.
        records.removeIf([](const Record& record) { return record.isBlank(); });
        if (records.isEmpty())
            continue;
        const qsizetype count = records.first().fields.size();
        const bool same = std::all_of(records.begin(), records.end(),
                                      [&](const Record& r) { return r.fields.size() == count; });
        // For "Lee;Ann;1,5" above "Ray;Bo;2", semicolon gives 3 and 3 fields and is taken; comma
        // gives 2 and 1 and fails.
        if (same && count > bestCount) {
            best = delimiter;
            bestCount = count;
        }
        // Kept for uneven records, judged by the first one alone: "a,b,c" above "d,e" still gives
        // comma.
        if (count > fallbackCount) {
            fallback = delimiter;
            fallbackCount = count;
        }
    }
    return best.isNull() ? fallback : best;
}

ContactRows readDelimitedText(const QByteArray& data) {
    const QString text = textdecoding::decodeTextFile(data);
    // Strict here: an unclosed quote throws with the line it opened on.
    const QList<Record> records = parseRecords(text, detectDelimiter(text), -1, true);
    ContactRows rows;
    if (records.isEmpty())
        return rows;
    const bool header = isHeader(records.first());
    if (!header) {
        for (const Record& record : records) {
            ContactRow row;
            // Without a header the fields fill the list's columns in order. Fields beyond the last
            // column are dropped, and missing ones stay empty.
            for (int c = 0; c < kColumnCount && c < record.fields.size(); ++c)
                row[c] = record.fields[c];
            // Blank lines drop out here as well.
            if (!isEmptyContact(row))
                rows.append(row);
        }
        return rows;
    }
    const HeaderMap map(records.first().fields, isOwnHeader(records.first()));
    // Record 0 is the header itself.
    for (qsizetype i = 1; i < records.size(); ++i) {
        const ContactRow row = mapRecord(map, records[i]);
        if (!isEmptyContact(row))
            rows.append(row);
    }
    return rows;
}

bool namesKnownColumns(const QStringList& fields) {
    return isHeader(Record{0, fields});
}

ContactRows rowsUnderHeader(const QStringList& header, const QList<QStringList>& records) {
    // These fields have no source line, so it is 0; neither the header test nor the mapping looks
    // at it.
    const Record headerRecord{0, header};
    const HeaderMap map(header, isOwnHeader(headerRecord));
    ContactRows rows;
    for (const QStringList& fields : records) {
        // Under a header with no known names every row comes out empty and the result is empty.
        const ContactRow row = mapRecord(map, Record{0, fields});
        if (!isEmptyContact(row))
            rows.append(row);
    }
    return rows;
}

} // namespace phonelist
