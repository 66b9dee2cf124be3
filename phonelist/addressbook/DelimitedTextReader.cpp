/*
 * Turns delimited text into contact rows. readDelimitedContacts passes over the device through one
 * TextLines: first to choose the encoding, then once per candidate delimiter over the opening
 * records, and last from the start again to read the contacts. RecordReader cuts lines into
 * records, and HeaderMap, built once from the header and the caller's mapping, turns a record into
 * a row. The passes share the position of TextLines, so restart() has to come before each pass
 * after the first. rowsUnderHeader uses HeaderMap alone, for tables already split into fields.
 */
#include "phonelist/addressbook/DelimitedTextReader.h"

#include "phonelist/addressbook/AddressBookError.h"
#include "phonelist/addressbook/TextDecoding.h"
#include "phonelist/addressbook/TextLines.h"
#include "phonelist/model/RecordSet.h"

#include <QBuffer>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

namespace phonelist {
namespace {

// One record and the number of the line it starts on; a quoted field with line breaks makes it
// span several lines, yet errors about the record name this first one.
struct Record {
    int line = 0;
    QStringList fields;

    // RecordReader gives an empty line as one empty field, not as no fields, hence the test for
    // size 1. A line holding only "" counts as blank too.
    bool isBlank() const { return fields.size() == 1 && fields.first().isEmpty(); }
};

constexpr int kDetectionRecords = 10;
// Bounds the search in files that open with long runs of blank lines, since those add nothing to
// the records counted.
constexpr int kDetectionLines = 10000;

enum class Decoding { Utf8, Windows1252 };

QString tooLongReason() {
    return QStringLiteral("the line is longer than any record a contact keeps (%1 MB)")
        .arg(TextLines::kMaxLineBytes / (1024 * 1024));
}

// The file's encoding, read through once: by its byte-order mark, else UTF-8 when every line
// is valid UTF-8, else Windows-1252.
Decoding chooseDecoding(TextLines& lines) {
    // Zero stands for "none found". Both first bad lines are noted in the same pass because only
    // the end of the file tells which encoding, and so which error, applies.
    int invalidUtf8 = 0;
    int undefinedWindows1252 = 0;
    TextLines::Line line;
    while (lines.next(line)) {
        if (line.cut)
            throw AddressBookError(line.number, tooLongReason());
        if (invalidUtf8 == 0 && phonelist::invalidUtf8Offset(line.bytes) >= 0)
            invalidUtf8 = line.number;
        if (undefinedWindows1252 == 0 && phonelist::undefinedWindows1252Offset(line.bytes) >= 0)
            undefinedWindows1252 = line.number;
    }
    // A mark settles the encoding, so a bad byte is an error here and does not lead on to
    // Windows-1252.
    if (lines.fromUtf16() || lines.hadUtf8Mark()) {
        if (invalidUtf8 != 0)
            throw AddressBookError(invalidUtf8, phonelist::notTextReason());
        return Decoding::Utf8;
    }
    // Plain ASCII is valid in both encodings and ends here as UTF-8.
    if (invalidUtf8 == 0)
        return Decoding::Utf8;
    if (undefinedWindows1252 != 0)
        throw AddressBookError(undefinedWindows1252, phonelist::notTextReason());
    return Decoding::Windows1252;
}

// RFC 4180 records, one at a time: fields split at the delimiter, quoted fields holding
// delimiters, doubled quotes and line breaks (each kept as LF). A field keeps at most one
// character more than a cell holds, so that an overlong one is still told. An unterminated
// quote fails when strict, else ends the last record.
class RecordReader {
public:
    // Keeps a reference to the lines and starts wherever they stand, so the caller restarts them
    // first and keeps them alive as long as the reader.
    RecordReader(TextLines& lines, Decoding decoding, QChar delimiter, bool strict)
        : m_lines(lines), m_decoding(decoding), m_delimiter(delimiter), m_strict(strict) {}

    // Walks the text one character at a time with two flags: inQuotes, and fieldStart, which is
    // true only before a field's first character. With a comma, the line a,"b,""c""" gives the two
    // fields a and b,"c". Returns false only when no line is left to start a record.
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
                        // Text after the closing quote goes on in the same field, because
                        // fieldStart stays false: "ab"c reads as abc.
                        inQuotes = false;
                    }
                } else if (fieldStart && c == u'"') {
                    inQuotes = true;
                    openLine = line.number;
                    fieldStart = false;
                } else if (c == m_delimiter) {
                    // The exchange hands over the finished field and leaves an empty one for the
                    // next.
                    record.fields.append(std::exchange(field, QString()));
                    fieldStart = true;
                } else {
                    append(field, c);
                    fieldStart = false;
                }
            }
            if (!inQuotes)
                break;
            // Still inside quotes at the line's end, so the next line belongs to this record. It
            // overwrites `line`, which is why record.line and openLine were saved earlier.
            if (!m_lines.next(line)) {
                if (m_strict)
                    throw AddressBookError(
                        openLine,
                        QStringLiteral("the quoted field that begins on this line is not closed"));
                // Detection lands here: a wrong candidate delimiter can leave a quote open, and
                // that must not fail the whole read.
                break;
            }
            if (line.cut)
                throw AddressBookError(line.number, tooLongReason());
            append(field, u'\n');
        }
        // The last field has no delimiter after it, so it is added here; every record therefore
        // has at least one field, and a,b, gives three.
        record.fields.append(field);
        return true;
    }

private:
    QString decoded(const QByteArray& bytes) const {
        return m_decoding == Decoding::Utf8 ? phonelist::fromUtf8Exactly(bytes)
                                            : phonelist::fromWindows1252(bytes);
    }

    static void append(QString& field, QChar c) {
        // "<=" lets the text grow to kMaxTextLength + 1 and no further: long enough for
        // readDelimitedContacts to see it as too long, without holding all of a huge field.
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
    // Starting at 1 means a candidate has to split the records into at least two fields to count.
    qsizetype bestCount = 1;
    QChar fallback = u',';
    qsizetype fallbackCount = 1;
    for (const QChar delimiter : candidates) {
        lines.restart();
        // Not strict, so that a quote left open under this candidate ends the record and does not
        // throw.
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
        // The strict ">" leaves a tie with the earlier candidate, so tab goes before semicolon and
        // semicolon before comma.
        if (same && count > bestCount) {
            best = delimiter;
            bestCount = count;
        }
        if (count > fallbackCount) {
            fallback = delimiter;
            fallbackCount = count;
        }
    }
    // `best` stays the null character unless some candidate split all its records evenly.
    return best.isNull() ? fallback : best;
}

// The form in which header names are compared; the name tables below are in lower case to match
// it.
QString key(const QString& header) {
    return header.trimmed().toLower();
}

using Names = std::initializer_list<const char*>;

// Where firstOf reads one of these tables, its order is the precedence: a record with both
// "Surname" and "Last" filled takes "Surname". A new name belongs at the place its priority asks
// for.
const Names kLastNames = {"last name", "family name", "surname", "last", "family"};
const Names kFirstNames = {"first name", "given name", "first", "given"};
const Names kNames = {"name", "full name", "display name", "file as"};
const Names kOrganizations = {"organization name", "organization", "company"};
const Names kSpouseKidsNames = {"spouse/kids", "spouse", "children"};
// Joined in this order by address() as its last resort.
const Names kHomeStreetParts = {"home street", "home street 2",    "home city",
                                "home state",  "home postal code", "home country/region"};
// Beside these, "Home Address" is only the street.
const Names kHomeAddressParts = {"home address 2",     "home city",        "home state",
                                 "home zipcode",       "home postal code", "home country",
                                 "home country/region"};
const Names kAddresses = {"address", "home address"};
const Names kHomeNumbers = {"home number", "home phone",     "home",
                            "home tel",    "home telephone", "private phone"};
const Names kWorkNumbers = {
    "work number", "work phone",   "business phone", "work",        "phone",     "telephone",
    "tel",         "office phone", "business",       "direct line", "extension", "ext"};
const Names kCellNumbers = {"cell number", "mobile phone", "mobile number", "cell phone", "mobile",
                            "cell",        "mobile no",    "mobile tel",    "handy"};
const Names kEmails = {"e-mail",        "e-mail address", "email",         "primary email",
                       "email address", "mail",           "primary e-mail"};

bool isOneOf(const QString& name, Names names) {
    for (const char* known : names)
        if (name == QLatin1String(known))
            return true;
    return false;
}

// Numbered groups of columns another address book writes: "Phone 1 - Type", "Relation 2 -
// Value", "Address 1 - City"; "- Label" works as "- Type".
enum class GroupKind { Phone, Email, Relation, Address };
// The position of a name here is its index in Group::parts, so the two must keep the same length,
// seven. It is also the order in which the parts are joined.
const Names kAddressGroupParts = {"po box", "extended address", "street", "city",
                                  "region", "postal code",      "country"};

struct GroupColumn {
    GroupKind kind;
    int number;
    QString field; // "label" for "type" too
};

// Expects a name already passed through key(), as the pattern is in lower case. "phone 2 - type"
// gives Phone, 2 and "label"; "phone 2 - notes" matches the pattern but has no known field, so it
// gives nothing.
std::optional<GroupColumn> groupColumn(const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral("^(phone|e-mail|relation|address) (\\d+) - (.+)$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const QString kind = match.captured(1);
    QString field = match.captured(3).trimmed();
    if (field == u"type")
        field = QStringLiteral("label");
    const GroupKind groupKind = kind == u"phone"      ? GroupKind::Phone
                                : kind == u"e-mail"   ? GroupKind::Email
                                : kind == u"relation" ? GroupKind::Relation
                                                      : GroupKind::Address;
    const bool known =
        groupKind == GroupKind::Address
            ? field == u"label" || field == u"formatted" || isOneOf(field, kAddressGroupParts)
            : field == u"label" || field == u"value";
    if (!known)
        return std::nullopt;
    return GroupColumn{groupKind, match.captured(2).toInt(), field};
}

bool isKnownHeader(const QString& name) {
    for (const Names& names :
         {kLastNames, kFirstNames, kNames, kOrganizations, kSpouseKidsNames, kHomeStreetParts,
          kHomeAddressParts, kAddresses, kHomeNumbers, kWorkNumbers, kCellNumbers, kEmails})
        if (isOneOf(name, names))
            return true;
    return groupColumn(name).has_value();
}

// What a column feeds by the header's rules.
int roleOf(const QString& header) {
    const QString name = key(header);
    if (isOneOf(name, kLastNames) || isOneOf(name, kNames) || isOneOf(name, kOrganizations))
        return kLastName;
    if (isOneOf(name, kFirstNames))
        return kFirstName;
    if (isOneOf(name, kSpouseKidsNames))
        return kSpouseKids;
    if (isOneOf(name, kAddresses) || isOneOf(name, kHomeStreetParts) ||
        isOneOf(name, kHomeAddressParts))
        return kAddress;
    if (isOneOf(name, kHomeNumbers))
        return kHomeNumber;
    if (isOneOf(name, kWorkNumbers))
        return kWorkNumber;
    if (isOneOf(name, kCellNumbers))
        return kCellNumber;
    if (isOneOf(name, kEmails))
        return kEmail;
    if (const std::optional<GroupColumn> group = groupColumn(name)) {
        switch (group->kind) {
        case GroupKind::Phone:
        // Which list column these reach depends on the label in each record, so the header alone
        // cannot tell.
        case GroupKind::Relation:
            return kFeedsByLabel;
        case GroupKind::Email:
            return group->field == u"value" ? int(kEmail) : int(kFeedsNothing);
        case GroupKind::Address:
            return group->field == u"label" ? int(kFeedsByLabel) : int(kAddress);
        }
    }
    return kFeedsNothing;
}

// Two known names are asked for because one can turn up in ordinary data: Smith,Home,555 has one,
// "home", and stays a contact, while Name,Phone has two and is a header.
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

// A label as the rules compare it: a leading "* " (the primary entry) dropped, any case.
QString labelKey(QString label) {
    label = label.trimmed();
    if (label.startsWith(QStringLiteral("* ")))
        label = label.mid(2).trimmed();
    return label.toLower();
}

// The plan for turning records into rows. The constructor stores only column numbers, neither the
// header nor the mapping, so both may change or go away afterwards; row() can then be called for
// any number of records.
class HeaderMap {
public:
    // `mapping` takes columns from the rules: ignored, or feeding one list column.
    HeaderMap(const QStringList& header, bool hasHeader, bool whole, const ColumnMapping& mapping)
        : m_hasHeader(hasHeader), m_whole(whole) {
        // Without a header there are no names to go through, only the mapping, which may reach
        // past the list's own columns.
        const qsizetype columns = hasHeader ? header.size() : qMax(mapping.size(), kColumnCount);
        for (int i = 0; i < columns; ++i) {
            const int feed = i < mapping.size() ? mapping[i] : kFeedsByHeader;
            if (feed != kFeedsByHeader) {
                // kFeedsNothing fails this test and is only marked as taken, which is what leaves
                // the column out.
                if (feed >= 0 && feed < kColumnCount)
                    m_explicit[feed].append(i);
                m_taken.insert(i);
                // Skipping the rest keeps a taken column out of m_index and m_groups, so no header
                // rule can find it.
                continue;
            }
            if (!hasHeader)
                continue;
            const QString name = key(header[i]);
            // When a header name is repeated, the first column that has it counts.
            if (!m_index.contains(name))
                m_index.insert(name, i);
            if (const std::optional<GroupColumn> group = groupColumn(name)) {
                // The map is keyed by the group's number, so "Phone 2" comes before "Phone 10"
                // wherever their columns stand in the file.
                Group& columns = m_groups[int(group->kind)][group->number];
                if (group->field == u"label")
                    columns.label = i;
                else if (group->field == u"value" || group->field == u"formatted")
                    columns.value = i;
                else
                    for (int part = 0; part < int(kAddressGroupParts.size()); ++part)
                        if (group->field == QLatin1String(kAddressGroupParts.begin()[part]))
                            columns.parts[part] = i;
            }
        }
        // With "Home City" beside it, "Home Address" is one part to be joined with the rest; alone
        // it is the whole address. Columns taken by the mapping are not in the index and do not
        // count.
        m_streetInHomeAddress = has({"home address"});
        if (m_streetInHomeAddress) {
            bool parts = false;
            for (const char* name : kHomeAddressParts)
                parts = parts || has({name});
            m_streetInHomeAddress = parts;
        }
    }

    // Applies the rules first and the mapping last, so a list column named in the mapping replaces
    // whatever the rules put there, even when its own file columns are empty.
    ContactRow row(const Record& record) const {
        ContactRow row;
        if (!m_hasHeader) {
            // Without a header the columns go by position and are copied as they are, without the
            // cut that value() makes. A short record leaves the remaining columns unset.
            for (int c = 0; c < kColumnCount && c < record.fields.size(); ++c)
                if (!m_taken.contains(c))
                    row[c] = record.fields[c];
        } else {
            mapNames(record, row);
            row[kSpouseKids] = spouseAndKids(record);
            row[kAddress] = address(record);
            row[kHomeNumber] = firstOf(record, kHomeNumbers);
            row[kWorkNumber] = firstOf(record, kWorkNumbers);
            row[kCellNumber] = firstOf(record, kCellNumbers);
            // Has to follow the three number columns, as it fills only those still empty.
            placePhones(record, row);
            row[kEmail] = firstOf(record, kEmails);
            if (row[kEmail].isEmpty())
                row[kEmail] = firstOfGroups(record, GroupKind::Email);
        }
        // The column numbers were added in ascending order, so joined texts follow the file: "a",
        // "" and "b" mapped onto one column give "a, b".
        for (auto it = m_explicit.constBegin(); it != m_explicit.constEnd(); ++it) {
            QStringList parts;
            for (const int column : *it) {
                const QString text = value(record, column);
                if (!text.isEmpty())
                    parts.append(text);
            }
            row[it.key()] = parts.join(QStringLiteral(", "));
        }
        return row;
    }

private:
    // The columns of one numbered group. -1 marks a column the file does not have; value() gives
    // an empty text for it, so the callers need no test of their own.
    struct Group {
        int label = -1;
        int value = -1; // "- Value", or an address's "- Formatted"
        std::array<int, 7> parts{-1, -1, -1, -1, -1, -1, -1};
    };

    bool has(Names names) const {
        for (const char* name : names)
            if (m_index.contains(QString::fromLatin1(name)))
                return true;
        return false;
    }

    // The field of a column; another address book's multi-value field gives its first entry.
    QString value(const Record& record, int index) const {
        const QString field =
            index >= 0 && index < record.fields.size() ? record.fields[index] : QString();
        if (m_whole)
            return field;
        const qsizetype separator = field.indexOf(QStringLiteral(" ::: "));
        return separator < 0 ? field : field.left(separator);
    }

    // The name has to be in lower case, the form m_index holds. A column that is absent or taken
    // by the mapping reads as empty.
    QString value(const Record& record, const char* name) const {
        const auto it = m_index.constFind(QString::fromLatin1(name));
        return it == m_index.constEnd() ? QString() : value(record, *it);
    }

    // The first of the named columns with a non-empty value.
    QString firstOf(const Record& record, Names names) const {
        for (const char* name : names) {
            const QString text = value(record, name);
            if (!text.isEmpty())
                return text;
        }
        return QString();
    }

    // Empty texts are dropped so that no separator is left without a value beside it.
    static QString joined(const QStringList& texts) {
        QStringList parts;
        for (const QString& text : texts)
            if (!text.isEmpty())
                parts.append(text);
        return parts.join(QStringLiteral(", "));
    }

    QString joined(const Record& record, Names names) const {
        QStringList texts;
        for (const char* name : names)
            texts.append(value(record, name));
        return joined(texts);
    }

    const QMap<int, Group>& groups(GroupKind kind) const { return m_groups[int(kind)]; }

    QString firstOfGroups(const Record& record, GroupKind kind) const {
        for (const Group& group : groups(kind)) {
            const QString text = value(record, group.value);
            if (!text.isEmpty())
                return text;
        }
        return QString();
    }

    // Per record: without a last and a first name, the whole name, else the organisation,
    // stands as the last name.
    void mapNames(const Record& record, ContactRow& row) const {
        row[kLastName] = firstOf(record, kLastNames);
        row[kFirstName] = firstOf(record, kFirstNames);
        // One of the two is enough: a record with only the first name "Ann" keeps an empty last
        // name, even when a company is given.
        if (!row[kLastName].isEmpty() || !row[kFirstName].isEmpty())
            return;
        row[kLastName] = firstOf(record, kNames);
        if (row[kLastName].isEmpty())
            row[kLastName] = firstOf(record, kOrganizations);
    }

    QString spouseAndKids(const Record& record) const {
        const QString own = value(record, "spouse/kids");
        // A filled "Spouse/Kids" column is final; the separate columns and the relations are then
        // not read.
        if (!own.isEmpty())
            return own;
        // Two lists keep spouses ahead of children whatever the order of the groups: Relation 1
        // "Child" Tom and Relation 2 "Wife" Ann give "Ann, Tom". Relations with other labels are
        // left out.
        QStringList spouses{value(record, "spouse")};
        QStringList children{value(record, "children")};
        for (const Group& group : groups(GroupKind::Relation)) {
            const QString label = labelKey(value(record, group.label));
            const QString name = value(record, group.value);
            if (label == u"spouse" || label == u"partner" || label == u"domestic partner" ||
                label == u"husband" || label == u"wife")
                spouses.append(name);
            else if (label == u"child" || label == u"son" || label == u"daughter")
                children.append(name);
        }
        return joined(spouses + children);
    }

    // Goes from the most specific source to the least and stops at the first that applies:
    // "Address", the split home address, "Home Address" alone, the numbered groups, then the home
    // street columns.
    QString address(const Record& record) const {
        QString text = value(record, "address");
        if (!text.isEmpty())
            return text;
        if (m_streetInHomeAddress)
            return joined({value(record, "home address"), value(record, "home address 2"),
                           value(record, "home city"), value(record, "home state"),
                           firstOf(record, {"home zipcode", "home postal code"}),
                           firstOf(record, {"home country", "home country/region"})});
        text = value(record, "home address");
        if (!text.isEmpty())
            return text;
        // The address labelled Home, else the first; its parts where it is not formatted.
        QString first;
        for (const Group& group : groups(GroupKind::Address)) {
            QString whole = value(record, group.value);
            if (whole.isEmpty()) {
                QStringList parts;
                for (const int part : group.parts)
                    parts.append(value(record, part));
                whole = joined(parts);
            }
            // Tested before the label, so an empty address labelled Home does not hide a filled
            // one in another group.
            if (whole.isEmpty())
                continue;
            if (labelKey(value(record, group.label)) == u"home")
                return whole;
            // Only remembered, since a later group may still be labelled Home.
            if (first.isEmpty())
                first = whole;
        }
        if (!first.isEmpty())
            return first;
        return joined(record, kHomeStreetParts);
    }

    // "Phone N" pairs by N: Home, Work and Mobile or Cell by their label into the number
    // columns still empty; then the numbers of any other label fill the first of Home, Work
    // and Cell still empty. Fax and pager numbers are left out.
    void placePhones(const Record& record, ContactRow& row) const {
        QStringList unlabelled;
        for (const Group& group : groups(GroupKind::Phone)) {
            const QString number = value(record, group.value);
            if (number.isEmpty())
                continue;
            const QString label = labelKey(value(record, group.label));
            // Matches anywhere in the label, so "home fax" and "work fax" are left out too and do
            // not reach the second pass.
            if (label.contains(u"fax") || label.contains(u"pager"))
                continue;
            const int column = label == u"home"                         ? kHomeNumber
                               : label == u"work"                       ? kWorkNumber
                               : label == u"mobile" || label == u"cell" ? kCellNumber
                                                                        : -1;
            if (column < 0)
                unlabelled.append(number);
            else if (row[column].isEmpty())
                row[column] = number;
        }
        // Waits until all labels are placed. With Mobile 555-1, Main 555-2 and Home 555-3, the
        // cell and home columns are filled first and 555-2 goes to Work; placed at once, it would
        // have taken Home. Numbers left when all three columns are full are dropped.
        for (const QString& number : unlabelled) {
            for (const int column : {kHomeNumber, kWorkNumber, kCellNumber}) {
                if (row[column].isEmpty()) {
                    row[column] = number;
                    break;
                }
            }
        }
    }

    bool m_hasHeader;
    // Set for the list's own header: value() then keeps " ::: " and what follows it.
    bool m_whole;
    bool m_streetInHomeAddress = false;
    // Header name, as key() gives it, to its column.
    QHash<QString, int> m_index;
    // Indexed by GroupKind, one map for each of its four kinds; a new kind needs a larger array.
    QMap<int, Group> m_groups[4];
    QMap<int, QList<int>> m_explicit; // list column -> the file columns mapped onto it
    QSet<int> m_taken;                // columns the mapping takes from the rules
};

} // namespace

// The text is encoded as UTF-8 here, so that encoding is known and chooseDecoding is not needed.
QChar detectDelimiter(const QString& text) {
    QBuffer buffer;
    buffer.setData(text.toUtf8());
    buffer.open(QIODevice::ReadOnly);
    TextLines lines(buffer);
    return delimiterOf(lines, Decoding::Utf8);
}

DelimitedContacts readDelimitedContacts(QIODevice& device, const ColumnMapping& mapping) {
    TextLines lines(device);
    const Decoding decoding = chooseDecoding(lines);
    const QChar delimiter = delimiterOf(lines, decoding);
    // Detection stopped somewhere in the opening records, so the real read has to go back to the
    // start.
    lines.restart();
    RecordReader reader(lines, decoding, delimiter, true);
    DelimitedContacts contacts;
    Record record;
    // An empty file gives no rows and no columns, and is not an error.
    if (!reader.next(record))
        return contacts;
    DelimitedColumns& columns = contacts.columns;
    columns.header = isHeader(record);
    const bool whole = isOwnHeader(record);
    for (int i = 0; i < record.fields.size(); ++i) {
        columns.names.append(columns.header ? record.fields[i]
                                            : QStringLiteral("Column %1").arg(i + 1));
        // Roles go by position for the list's own header and for files without one; columns past
        // the last list column feed nothing.
        columns.roles.append(whole || !columns.header ? (i < kColumnCount ? i : kFeedsNothing)
                                                      : roleOf(record.fields[i]));
    }
    const HeaderMap map(columns.header ? record.fields : QStringList(), columns.header, whole,
                        mapping);
    ContactRows& rows = contacts.rows;
    // A header is passed over here, which overwrites `record`; without one, the record in hand is
    // already the first contact, hence the do-while.
    if (columns.header && !reader.next(record))
        return contacts;
    do {
        const ContactRow row = map.row(record);
        // In a do-while, `continue` goes to the condition, so the next record is still read.
        if (isEmptyContact(row))
            continue;
        // Checks the mapped texts, so the length of joined values counts, while an overlong field
        // in a column that feeds nothing does no harm.
        for (const QString& text : row)
            if (text.size() > RecordSet::kMaxTextLength)
                throw AddressBookError(record.line,
                                       QStringLiteral("a field holds more than the %1 characters "
                                                      "a cell can hold")
                                           .arg(QLocale().toString(RecordSet::kMaxTextLength)));
        // Tested before adding, so exactly kMaxRows contacts are accepted and the next non-empty
        // one fails with its own line.
        if (rows.size() == kMaxRows)
            throw AddressBookError::tooManyContacts(record.line);
        rows.append(row);
    } while (reader.next(record));
    return contacts;
}

ContactRows readDelimitedText(QIODevice& device) {
    return readDelimitedContacts(device).rows;
}

ContactRows readDelimitedText(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return readDelimitedText(buffer);
}

bool namesKnownColumns(const QStringList& fields) {
    // The line number is 0 because the fields do not come from a text file; isHeader does not read
    // it.
    return isHeader(Record{0, fields});
}

// Takes the first argument as a header without testing it; namesKnownColumns is the test. The
// length and row limits of readDelimitedContacts are not applied here.
ContactRows rowsUnderHeader(const QStringList& header, const QList<QStringList>& records) {
    const HeaderMap map(header, true, isOwnHeader(Record{0, header}), {});
    ContactRows rows;
    for (const QStringList& fields : records) {
        const ContactRow row = map.row(Record{0, fields});
        if (!isEmptyContact(row))
            rows.append(row);
    }
    return rows;
}

} // namespace phonelist
