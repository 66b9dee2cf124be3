#include "phonelist/addressbook/VCardReader.h"

#include "phonelist/addressbook/AddressBookError.h"
#include "phonelist/addressbook/TextDecoding.h"
#include "phonelist/addressbook/TextLines.h"

#include <QBuffer>
#include <QList>

#include <cctype>
#include <optional>

namespace phonelist {
namespace {

enum class Version { V21, V30, V40 };

constexpr int kNoPreference = 101;

struct Parameters {
    QList<QByteArray> types; // lower case, one entry per listed type
    QByteArray encoding;     // upper case
    QByteArray charset;
    QByteArray valueType; // lower case
    int preference = kNoPreference;

    bool hasType(const char* type) const { return types.contains(QByteArray(type)); }
};

struct ContentLine {
    int line = 0;
    QByteArray group; // upper case: links a property to the X-ABLabel of the same group
    QByteArray name;  // upper case, group prefix removed
    Parameters parameters;
    QByteArray value; // as in the file, unfolded
};

bool isBlank(const QByteArray& bytes) {
    for (const char c : bytes)
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    return true;
}

// Splits at the separator wherever it stands outside double quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator) {
    QList<QByteArray> parts;
    QByteArray part;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.append(part);
            part.clear();
        } else {
            part.append(c);
        }
    }
    parts.append(part);
    return parts;
}

QByteArray unquoted(QByteArray text) {
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        return text.mid(1, text.size() - 2);
    return text.replace('"', QByteArray());
}

// Parameter values: a comma list, quoted as a whole or item by item.
QList<QByteArray> parameterValues(const QByteArray& text) {
    QList<QByteArray> values;
    for (const QByteArray& item : splitOutsideQuotes(text, ','))
        for (const QByteArray& inner : unquoted(item).split(','))
            if (!inner.trimmed().isEmpty())
                values.append(inner.trimmed());
    return values;
}

bool isEncodingWord(const QByteArray& word) {
    return word == "QUOTED-PRINTABLE" || word == "BASE64" || word == "B" || word == "8BIT" ||
           word == "7BIT";
}

void addParameter(Parameters& parameters, const QByteArray& text) {
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) {
        // A 2.1 bare word: an encoding, or else a type ("HOME", "PREF").
        const QByteArray word = unquoted(text).toUpper();
        if (isEncodingWord(word))
            parameters.encoding = word;
        else if (word == "PREF")
            parameters.preference = qMin(parameters.preference, 1);
        else if (!word.isEmpty())
            parameters.types.append(word.toLower());
        return;
    }
    const QByteArray name = text.left(equals).trimmed().toUpper();
    const QList<QByteArray> values = parameterValues(text.mid(equals + 1));
    if (name == "TYPE") {
        for (const QByteArray& value : values) {
            const QByteArray type = value.toLower();
            if (type == "pref")
                parameters.preference = qMin(parameters.preference, 1);
            else
                parameters.types.append(type);
        }
    } else if (name == "ENCODING" && !values.isEmpty()) {
        parameters.encoding = values.first().toUpper();
    } else if (name == "CHARSET" && !values.isEmpty()) {
        parameters.charset = values.first();
    } else if (name == "VALUE" && !values.isEmpty()) {
        parameters.valueType = values.first().toLower();
    } else if (name == "PREF" && !values.isEmpty()) {
        bool ok = false;
        const int rank = values.first().toInt(&ok);
        if (ok && rank >= 1 && rank <= 100)
            parameters.preference = qMin(parameters.preference, rank);
    }
}

// "[group.]NAME[;param...]:value"; no value when the line has no colon outside quotes.
std::optional<ContentLine> parseContentLine(const QByteArray& text, int line) {
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon < 0)
        return std::nullopt;
    ContentLine content;
    content.line = line;
    content.value = text.mid(colon + 1);
    const QList<QByteArray> head = splitOutsideQuotes(text.left(colon), ';');
    QByteArray name = head.first().trimmed();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        content.group = name.left(dot).toUpper();
        name = name.mid(dot + 1);
    }
    content.name = name.toUpper();
    for (qsizetype i = 1; i < head.size(); ++i)
        addParameter(content.parameters, head[i]);
    return content;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "=XX" gives the byte; an "=" that starts no such pair stays as written.
QByteArray decodeQuotedPrintable(const QByteArray& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '=' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            bytes.append(char(hexDigit(text[i + 1]) << 4 | hexDigit(text[i + 2])));
            i += 2;
        } else {
            bytes.append(text[i]);
        }
    }
    return bytes;
}

// The properties the list is made from; every other one (a photo, a sound, notes) is passed
// over without keeping its value, so that a card's size costs nothing.
bool isUsedProperty(const QByteArray& name) {
    static const QByteArray kUsed[] = {"BEGIN",
                                       "END",
                                       "VERSION",
                                       "AGENT",
                                       "N",
                                       "FN",
                                       "ORG",
                                       "TEL",
                                       "ADR",
                                       "EMAIL",
                                       "RELATED",
                                       "X-ABLABEL",
                                       "X-ABRELATEDNAMES",
                                       "X-EVOLUTION-SPOUSE",
                                       "X-KADDRESSBOOK-X-SPOUSESNAME",
                                       "X-SPOUSE",
                                       "X-ANDROID-CUSTOM"};
    for (const QByteArray& used : kUsed)
        if (name == used)
            return true;
    return false;
}

// A property as one line: a physical line that starts with a blank or a tab continues the one
// before, and a quoted-printable value ending in "=" goes on on the next line (a soft line
// break).
struct LogicalLine {
    int line = 0;
    QByteArray text;  // the whole line of a used property; only up to the colon of another
    bool used = true; // told once the colon that ends the name and parameters is read
    bool tooLong = false;
};

class LogicalLines {
public:
    explicit LogicalLines(TextLines& lines) : m_lines(lines) {}

    bool next(LogicalLine& logical) {
        if (!m_haveAhead && !m_lines.next(m_ahead))
            return false;
        m_haveAhead = false;
        TextLines::dropByteOrderMark(m_ahead);
        logical = LogicalLine{m_ahead.number, std::move(m_ahead.bytes), true, m_ahead.cut};
        Head head;
        examine(logical, head);
        char last = m_ahead.lastByte;
        TextLines::Line physical;
        while (m_lines.next(physical)) {
            // A used line's own text tells; of a line passed over only its last byte is known.
            const bool softBreak =
                head.quotedPrintable && (logical.used ? logical.text.endsWith('=') : last == '=');
            QByteArrayView part(physical.bytes);
            if (!softBreak) {
                if (!physical.bytes.startsWith(' ') && !physical.bytes.startsWith('\t')) {
                    m_ahead = std::move(physical);
                    m_haveAhead = true;
                    break;
                }
                part = part.sliced(1);
            } else if (logical.used) {
                logical.text.chop(1);
            }
            if (!part.isEmpty())
                last = physical.lastByte;
            else if (softBreak)
                last = 0;
            logical.tooLong = logical.tooLong || physical.cut;
            if (logical.used || head.colon < 0) {
                if (logical.text.size() + part.size() > TextLines::kMaxLineBytes)
                    logical.tooLong = true;
                else
                    logical.text.append(part);
            }
            examine(logical, head);
        }
        return true;
    }

private:
    struct Head {
        qsizetype colon = -1;
        qsizetype scanned = 0;
        bool inQuotes = false;
        bool quotedPrintable = false;
    };

    // Looks for the colon ending the name and parameters where the last look stopped, so a
    // long head is read once; then tells whether the property is used and quoted-printable.
    static void examine(LogicalLine& logical, Head& head) {
        const QByteArray& text = logical.text;
        for (; head.colon < 0 && head.scanned < text.size(); ++head.scanned) {
            if (text[head.scanned] == '"') {
                head.inQuotes = !head.inQuotes;
            } else if (text[head.scanned] == ':' && !head.inQuotes) {
                head.colon = head.scanned;
                const std::optional<ContentLine> content =
                    parseContentLine(text.left(head.colon + 1), logical.line);
                head.quotedPrintable =
                    content && content->parameters.encoding == "QUOTED-PRINTABLE";
                logical.used = !content || isUsedProperty(content->name);
                if (!logical.used)
                    logical.text.truncate(head.colon + 1);
            }
        }
    }

    TextLines& m_lines;
    TextLines::Line m_ahead;
    bool m_haveAhead = false;
};

class CardMapper {
public:
    CardMapper(QList<ContentLine> properties, bool fromUtf16)
        : m_properties(std::move(properties)), m_fromUtf16(fromUtf16) {
        for (const ContentLine& property : m_properties) {
            if (property.name == "VERSION") {
                const QByteArray version = property.value.trimmed();
                m_version = version == "2.1"   ? Version::V21
                            : version == "4.0" ? Version::V40
                                               : Version::V30;
            }
        }
    }

    ContactRow row() const {
        ContactRow row;
        mapName(row);
        row[kSpouseKids] = relatedNames();
        row[kAddress] = address();
        mapNumbers(row);
        if (const ContentLine* email = preferred(
                "EMAIL", [this](const ContentLine& line) { return !text(line).isEmpty(); }))
            row[kEmail] = text(*email);
        return row;
    }

private:
    QString decoded(const ContentLine& line) const {
        QByteArray bytes = line.value;
        const QByteArray& encoding = line.parameters.encoding;
        if (encoding == "QUOTED-PRINTABLE")
            bytes = decodeQuotedPrintable(bytes);
        else if (encoding == "BASE64" || encoding == "B")
            bytes = QByteArray::fromBase64(bytes);
        const std::optional<QString> text = phonelist::decodeCharset(
            bytes, m_fromUtf16 ? QByteArray("UTF-8") : line.parameters.charset);
        if (!text)
            throw AddressBookError(line.line,
                                   QStringLiteral("the value is not text in its character set"));
        return *text;
    }

    // The value's parts at each ";" that its format does not escape, each unescaped.
    QStringList components(const ContentLine& line) const {
        const QString value = decoded(line);
        QStringList parts;
        QString part;
        for (qsizetype i = 0; i < value.size(); ++i) {
            const QChar c = value[i];
            if (c == u'\\' && i + 1 < value.size() &&
                (m_version != Version::V21 || value[i + 1] == u';')) {
                part.append(c);
                part.append(value[++i]);
            } else if (c == u';') {
                parts.append(unescaped(part));
                part.clear();
            } else {
                part.append(c);
            }
        }
        parts.append(unescaped(part));
        return parts;
    }

    QString text(const ContentLine& line) const { return unescaped(decoded(line)); }

    QString unescaped(const QString& value) const {
        QString text;
        text.reserve(value.size());
        for (qsizetype i = 0; i < value.size(); ++i) {
            const QChar c = value[i];
            if (c != u'\\' || i + 1 >= value.size()) {
                text.append(c);
                continue;
            }
            const QChar next = value[i + 1];
            if (m_version == Version::V21) {
                if (next == u';') {
                    text.append(next);
                    ++i;
                } else {
                    text.append(c);
                }
            } else if (next == u'\\' || next == u',' || next == u';') {
                text.append(next);
                ++i;
            } else if (next == u'n' || next == u'N') {
                text.append(u'\n');
                ++i;
            } else {
                text.append(c);
            }
        }
        // A CR the escapes or the encoding brought in ends a line as the list's LF does.
        return phonelist::withLfLineBreaks(text);
    }

    template <typename Usable> const ContentLine* preferred(const char* name, Usable usable) const {
        const ContentLine* best = nullptr;
        for (const ContentLine& property : m_properties) {
            if (property.name != name || !usable(property))
                continue;
            if (!best || property.parameters.preference < best->parameters.preference)
                best = &property;
        }
        return best;
    }

    const ContentLine* first(const char* name) const {
        for (const ContentLine& property : m_properties)
            if (property.name == name)
                return &property;
        return nullptr;
    }

    void mapName(ContactRow& row) const {
        if (const ContentLine* n = first("N")) {
            const QStringList parts = components(*n);
            row[kLastName] = parts.value(0);
            row[kFirstName] = parts.value(1);
        }
        // Prefixes and suffixes are left out, so an N without family and given name says
        // nothing; the formatted name then stands whole as the last name.
        if (row[kLastName].isEmpty() && row[kFirstName].isEmpty()) {
            if (const ContentLine* fn = first("FN"))
                row[kLastName] = text(*fn);
        }
        // A card of an organisation names only it.
        if (row[kLastName].isEmpty() && row[kFirstName].isEmpty()) {
            if (const ContentLine* org = first("ORG"))
                row[kLastName] = components(*org).value(0);
        }
    }

    // The X-ABLabel of the property's group, without the "_$!<...>!$_" that marks the
    // address book's own labels, in lower case; null when the property has none.
    QString labelOf(const ContentLine& line) const {
        if (line.group.isEmpty())
            return QString();
        for (const ContentLine& property : m_properties) {
            if (property.name != "X-ABLABEL" || property.group != line.group)
                continue;
            QString label = text(property).trimmed();
            if (label.startsWith(QStringLiteral("_$!<")) && label.endsWith(QStringLiteral(">!$_")))
                label = label.mid(4, label.size() - 8);
            return label.toLower();
        }
        return QString();
    }

    // A RELATED value is a URI unless it says it is text; a value without VALUE=text that
    // does not start with a scheme is taken as text, as older writers leave the type out.
    bool isTextRelation(const ContentLine& line) const {
        const QByteArray& type = line.parameters.valueType;
        if (type == "text")
            return true;
        if (!type.isEmpty())
            return false;
        const QByteArray value = line.value.trimmed();
        qsizetype i = 0;
        while (i < value.size() && (std::isalnum(uchar(value[i])) || value[i] == '+' ||
                                    value[i] == '-' || value[i] == '.'))
            ++i;
        return !(i > 0 && i < value.size() && value[i] == ':' && std::isalpha(uchar(value[0])));
    }

    enum class Relation { None, Spouse, Child };

    // Spouses and children as the address books write them: RELATED, the label of an
    // X-ABRELATEDNAMES, the spouse fields of the desktop suites, an Android relation's type.
    Relation relationOf(const ContentLine& property) const {
        const QByteArray& name = property.name;
        if (name == "RELATED") {
            if (!isTextRelation(property))
                return Relation::None;
            return property.parameters.hasType("spouse")  ? Relation::Spouse
                   : property.parameters.hasType("child") ? Relation::Child
                                                          : Relation::None;
        }
        if (name == "X-ABRELATEDNAMES") {
            const QString label = labelOf(property);
            return label == u"spouse" || label == u"partner" ? Relation::Spouse
                   : label == u"child"                       ? Relation::Child
                                                             : Relation::None;
        }
        if (name == "X-EVOLUTION-SPOUSE" || name == "X-KADDRESSBOOK-X-SPOUSESNAME" ||
            name == "X-SPOUSE")
            return Relation::Spouse;
        if (name == "X-ANDROID-CUSTOM") {
            const QStringList parts = components(property);
            if (parts.value(0) != u"vnd.android.cursor.item/relation")
                return Relation::None;
            const QString type = parts.value(2).trimmed();
            return type == u"14" || type == u"10" || type == u"4" ? Relation::Spouse
                   : type == u"3"                                 ? Relation::Child
                                                                  : Relation::None;
        }
        return Relation::None;
    }

    QString relatedName(const ContentLine& property) const {
        return property.name == "X-ANDROID-CUSTOM" ? components(property).value(1) : text(property);
    }

    QString relatedNames() const {
        QStringList names;
        for (const Relation kind : {Relation::Spouse, Relation::Child}) {
            for (const ContentLine& property : m_properties) {
                if (relationOf(property) != kind)
                    continue;
                // A writer may give one person in several of these fields.
                const QString name = relatedName(property);
                if (!name.isEmpty() && !names.contains(name))
                    names.append(name);
            }
        }
        return names.join(QStringLiteral(", "));
    }

    QString address() const {
        auto parts = [this](const ContentLine& line) {
            QStringList kept;
            const QStringList all = components(line);
            for (qsizetype i = 0; i < all.size() && i < 7; ++i)
                if (!all[i].isEmpty())
                    kept.append(all[i]);
            return kept;
        };
        const ContentLine* adr =
            preferred("ADR", [&](const ContentLine& line) { return !parts(line).isEmpty(); });
        return adr ? parts(*adr).join(QStringLiteral(", ")) : QString();
    }

    // A tel: URI gives its number, and its extension as " ext. N"; its other parameters are
    // dropped.
    QString number(const ContentLine& line) const {
        QString value = text(line);
        const QByteArray& type = line.parameters.valueType;
        if (!(type == "uri" || (m_version == Version::V40 && type != "text")) ||
            !value.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive))
            return value;
        const QStringList parts = value.mid(4).split(u';');
        value = parts.first();
        for (qsizetype i = 1; i < parts.size(); ++i)
            if (parts[i].startsWith(QStringLiteral("ext="), Qt::CaseInsensitive) &&
                parts[i].size() > 4)
                value += QStringLiteral(" ext. ") + parts[i].mid(4);
        return value;
    }

    // The number columns a TEL is typed for: by the X-ABLabel of its group when it has one,
    // else by its TYPE parameters. Empty for a number of no kind; no value for a fax or a
    // pager number, which is left out.
    std::optional<QList<int>> numberColumns(const ContentLine& line) const {
        const QString label = labelOf(line);
        if (!label.isNull()) {
            if (label.contains(u"fax") || label.contains(u"pager"))
                return std::nullopt;
            if (label == u"mobile" || label == u"iphone" || label == u"cell")
                return QList<int>{kCellNumber};
            if (label == u"home")
                return QList<int>{kHomeNumber};
            if (label == u"work")
                return QList<int>{kWorkNumber};
            return QList<int>{};
        }
        const Parameters& parameters = line.parameters;
        if (parameters.hasType("fax") || parameters.hasType("pager"))
            return std::nullopt;
        QList<int> columns;
        if (parameters.hasType("home"))
            columns.append(kHomeNumber);
        if (parameters.hasType("work"))
            columns.append(kWorkNumber);
        if (parameters.hasType("cell") || parameters.hasType("mobile"))
            columns.append(kCellNumber);
        return columns;
    }

    void mapNumbers(ContactRow& row) const {
        const int kinds[] = {kHomeNumber, kWorkNumber, kCellNumber};
        for (const int column : kinds) {
            const ContentLine* tel = preferred("TEL", [&](const ContentLine& line) {
                const std::optional<QList<int>> columns = numberColumns(line);
                return columns && columns->contains(column) && !number(line).isEmpty();
            });
            if (tel)
                row[column] = number(*tel);
        }
        for (const ContentLine& property : m_properties) {
            if (property.name != "TEL")
                continue;
            const std::optional<QList<int>> columns = numberColumns(property);
            const QString text = number(property);
            if (!columns || !columns->isEmpty() || text.isEmpty())
                continue;
            for (const int column : kinds) {
                if (row[column].isEmpty()) {
                    row[column] = text;
                    break;
                }
            }
        }
    }

    QList<ContentLine> m_properties;
    bool m_fromUtf16;
    Version m_version = Version::V30;
};

bool isCardMarker(const ContentLine& line, const char* name) {
    return line.name == name && line.value.trimmed().toUpper() == "VCARD";
}

} // namespace

ContactRows readVCards(QIODevice& device) {
    TextLines physical(device);
    LogicalLines lines(physical);
    ContactRows rows;
    QList<ContentLine> properties;
    int depth = 0;
    int cardLine = 0;
    bool afterEmptyAgent = false;
    LogicalLine logical;
    while (lines.next(logical)) {
        if (isBlank(logical.text))
            continue;
        const std::optional<ContentLine> content = parseContentLine(logical.text, logical.line);
        if (depth == 0 && !(content && isCardMarker(*content, "BEGIN")))
            throw AddressBookError(logical.line,
                                   QStringLiteral("this text stands outside any card"));
        if (logical.used && logical.tooLong)
            throw AddressBookError(logical.line,
                                   QStringLiteral("the line is longer than any field a contact "
                                                  "keeps (%1 MB)")
                                       .arg(TextLines::kMaxLineBytes / (1024 * 1024)));
        if (!content)
            continue;
        if (isCardMarker(*content, "BEGIN")) {
            if (depth == 0) {
                cardLine = content->line;
                properties.clear();
            } else if (!afterEmptyAgent) {
                break; // the open card never ended; reported below
            }
            ++depth;
        } else if (isCardMarker(*content, "END")) {
            if (depth > 0 && --depth == 0) {
                const ContactRow row = CardMapper(properties, physical.fromUtf16()).row();
                if (!isEmptyContact(row)) {
                    if (rows.size() == kMaxRows)
                        throw AddressBookError::tooManyContacts(cardLine);
                    rows.append(row);
                }
            }
        } else if (depth == 1 && logical.used) {
            properties.append(*content);
        }
        // A 2.1 agent is a whole card nested in this one, starting on the next line.
        afterEmptyAgent = content->name == "AGENT" && isBlank(content->value);
    }
    if (depth > 0)
        throw AddressBookError(
            cardLine, QStringLiteral("the card that begins on this line has no END:VCARD"));
    return rows;
}

ContactRows readVCards(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return readVCards(buffer);
}

} // namespace phonelist
