/*
 * Converts keys, section names and values between program text and the escaped bytes of the INI
 * form Qt's settings use. For a value, textOfValue() has unescape() undo escapes and quotes and
 * split lists; a value that is no list then goes through textOfTyped(), which resolves forms
 * starting with "@". Writing runs the other way through sectionLine(), escapedKey() and
 * appendEscapedText(), whose escapes are chosen to suit these readers. isUtf8() stands apart and
 * just checks bytes. Nothing is kept between calls.
 */
#include "core/IniFormat.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringList>
#include <QVariant>

namespace core {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isAsciiLetterOrDigit(char16_t ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

// Returns -1 for a character that is no digit, since 0 is a valid digit; the loops that collect
// digits stop on it.
int hexValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

int octalValue(char ch) {
    return ch >= '0' && ch <= '7' ? ch - '0' : -1;
}

// Characters before limit are kept even if blank. For "a\t" followed by two typed blanks, the
// limit is 2 after the escape, so the blanks go and the tab stays.
void chopTrailingBlanks(QString& text, qsizetype limit) {
    qsizetype n = text.size();
    while (n > limit && (text.at(n - 1) == u' ' || text.at(n - 1) == u'\t'))
        --n;
    text.truncate(n);
}

// A result of 0 means no simple escape. The code '0' is not listed because unescape() reads it as
// an octal number.
char escapeOf(char ch) {
    switch (ch) {
    case 'a':
        return '\a';
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case 'v':
        return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\':
        return ch;
    default:
        return 0;
    }
}

// The library's reading of a value: text with escapes and quotes, or a list where commas
// stand outside quotes. Returns true for a list, whose items are in `items`.
bool unescape(QByteArrayView in, QString& text, QStringList& items) {
    bool isList = false;
    bool inQuotes = false;
    bool currentIsQuoted = false;
    const qsizetype n = in.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && (in.at(i) == ' ' || in.at(i) == '\t'))
            ++i;
    };
    skipBlanks();
    // Blanks at the end are dropped only back to the last escape, quote or comma.
    qsizetype chopLimit = text.size();
    // Set when the input runs out inside an escape. The final trimming is then skipped, so an "a",
    // a blank and a lone backslash give "a" with its blank.
    bool endedInEscape = false;
    // One decoder for the whole value, as the library reads it: a byte order mark is dropped
    // at the value's start only.
    QStringDecoder decoder(QStringDecoder::Utf8);
    while (i < n && !endedInEscape) {
        const char ch = in.at(i);
        if (ch == '\\') {
            ++i;
            if (i >= n) {
                endedInEscape = true;
                break;
            }
            const char code = in.at(i++);
            if (const char plain = escapeOf(code); plain != 0) {
                text += QLatin1Char(plain);
                chopLimit = text.size();
                continue;
            }
            // Radix stays 0 for an unknown code, or for "x" without a hex digit after it; the
            // escape then adds nothing, so "a\qb" reads as "ab".
            int radix = 0;
            char16_t value = 0;
            if (code == 'x') {
                if (i >= n) {
                    endedInEscape = true;
                    break;
                }
                if (hexValue(in.at(i)) >= 0)
                    radix = 16;
            } else if (octalValue(code) >= 0) {
                radix = 8;
                // An octal escape has no prefix letter, so the code is already its first digit:
                // "\101" starts at 1, then becomes 8 and 65, the letter A.
                value = char16_t(octalValue(code));
            }
            if (radix != 0) {
                // Takes as many digits as follow, without a limit on their number; the cast keeps
                // the low 16 bits. "\x41g" stops at g with 65.
                for (int digit; i < n && (digit = radix == 16 ? hexValue(in.at(i))
                                                              : octalValue(in.at(i))) >= 0;
                     ++i)
                    value = char16_t(value * radix + digit);
                text += QChar(value);
                if (i >= n) {
                    endedInEscape = true;
                    break;
                }
            }
            chopLimit = text.size();
        } else if (ch == '"') {
            ++i;
            // Stays set until the next comma, unlike inQuotes, and turns off trimming for the
            // whole item so that blanks inside its quotes survive.
            currentIsQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                // Blanks after a closing quote are not part of the value: a quoted a, a blank and
                // a plain b read as "ab".
                skipBlanks();
                chopLimit = text.size();
            }
        } else if (ch == ',' && !inQuotes) {
            if (!currentIsQuoted)
                chopTrailingBlanks(text, chopLimit);
            // One comma outside quotes is enough to make a list, so "a," gives two items, the
            // second empty.
            isList = true;
            items.append(text);
            text.clear();
            currentIsQuoted = false;
            ++i;
            skipBlanks();
            // The text was just cleared, so a limit from the previous item would be too high and
            // keep blanks that should go.
            chopLimit = 0;
        } else {
            // Starts one past i because the byte at i is already known to be plain text, which
            // includes a comma inside quotes. The bytes that end a run are ASCII, so a cut never
            // falls inside a UTF-8 character.
            qsizetype j = i + 1;
            while (j < n && in.at(j) != '\\' && in.at(j) != '"' && in.at(j) != ',')
                ++j;
            text += decoder(in.sliced(i, j - i));
            i = j;
        }
    }
    if (!endedInEscape && !currentIsQuoted)
        chopTrailingBlanks(text, chopLimit);
    if (isList)
        items.append(text);
    return isList;
}

// Whether a stored variant holds one plain value (a truth, a number, a character, a text, bytes,
// a date or a time). Only those are decoded: a list or a map would be built whole from the
// counts it claims, however large, and has no text anyway.
bool isScalarVariant(QByteArrayView bytes) {
    if (bytes.size() < 4)
        return false;
    const auto byte = [&bytes](int i) { return quint32(static_cast<unsigned char>(bytes.at(i))); };
    // QDataStream writes a variant's type first, as four bytes with the highest first.
    const quint32 type = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

// Counts arguments by the blanks between them; open is the position of the opening bracket, and
// the text must end with the closing one. "@Rect(0 0 10 20)" has three blanks, so four arguments.
qsizetype argumentCount(QStringView typed, qsizetype open) {
    return typed.sliced(open + 1).chopped(1).count(u' ') + 1;
}

// A typed value as the library reads it, turned into text as the library turns it.
std::optional<QString> textOfTyped(const QString& s) {
    if (s.startsWith(u'@') && s.endsWith(u')')) {
        // Each character stands for one byte here, so the text is turned back into bytes before
        // they are read as UTF-8.
        if (s.startsWith(QLatin1String("@ByteArray(")))
            return QString::fromUtf8(QStringView(s).sliced(11).chopped(1).toLatin1());
        if (s.startsWith(QLatin1String("@String(")))
            return QStringView(s).sliced(8).chopped(1).toString();
        if (s.startsWith(QLatin1String("@Variant(")) || s.startsWith(QLatin1String("@DateTime("))) {
            const bool dateTime = s.at(1) == u'D';
            QByteArray bytes = QStringView(s).sliced(dateTime ? 10 : 9).toLatin1();
            if (!isScalarVariant(bytes))
                return QString(); // a list, a map or a picture has no text
            QDataStream stream(&bytes, QIODevice::ReadOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant value;
            stream >> value;
            // No value at all, like "@Invalid()" below; a value that exists but has no text gives
            // an empty string instead.
            if (!value.isValid())
                return std::nullopt;
            return value.toString();
        }
        if ((s.startsWith(QLatin1String("@Rect(")) && argumentCount(s, 5) == 4) ||
            (s.startsWith(QLatin1String("@Size(")) && argumentCount(s, 5) == 2) ||
            (s.startsWith(QLatin1String("@Point(")) && argumentCount(s, 6) == 2))
            return QString(); // geometry has no text
        if (s == QLatin1String("@Invalid()"))
            return std::nullopt;
    }
    // Undoes the doubling done by appendEscapedText(): "@@home" becomes "@home".
    if (s.startsWith(QLatin1String("@@")))
        return s.sliced(1);
    return s;
}

} // namespace

// Writes a key in pure ASCII: "my key/ä" becomes "my%20key\%E4". A backslash in the key itself
// turns into "%5C", so a bare one in the result stands for a slash.
QByteArray escapedKey(QStringView key) {
    QByteArray out;
    out.reserve(key.size() + key.size() / 2);
    for (const QChar c : key) {
        char16_t ch = c.unicode();
        if (ch == '/') {
            out += '\\';
        } else if (isAsciiLetterOrDigit(ch) || ch == '_' || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHexDigits[ch / 16];
            out += kHexDigits[ch % 16];
        } else {
            // Exactly four digits, which is how unescapedKey() knows where the escape ends. A
            // character beyond U+FFFF comes out as two such escapes, one for each surrogate.
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHexDigits[(ch >> shift) & 0xF];
        }
    }
    return out;
}

QString unescapedKey(QByteArrayView key) {
    // Decoding first lets a key hold unescaped UTF-8 characters beside the percent escapes.
    const QString decoded = QString::fromUtf8(key);
    QString out;
    out.reserve(decoded.size());
    const qsizetype n = decoded.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = decoded.at(i);
        if (c == u'\\') {
            out += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == n - 1) {
            out += c;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded.at(first) == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code =
            first + digits <= n ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
        // A percent sign without enough valid digits stands for itself; what follows it is read as
        // ordinary text.
        if (!ok) {
            out += u'%';
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

QByteArray sectionLine(const QString& name) {
    QByteArray escaped = escapedKey(name);
    if (escaped.isEmpty())
        return QByteArrayLiteral("[General]");
    // The plain name is reserved for keys without a section, so a section really called "General"
    // is written "[%General]". sectionName() takes the mark off again and keeps the letter case.
    if (escaped.compare("general", Qt::CaseInsensitive) == 0)
        return "[%" + escaped + ']';
    return '[' + escaped + ']';
}

QString sectionName(QByteArrayView inBrackets) {
    const QByteArrayView name = inBrackets.trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.sliced(1));
    return unescapedKey(name);
}

void appendEscapedText(QByteArray& out, QStringView text) {
    // The buffer may already hold other text, such as the key, so the quotes and the checks at the
    // end work from this position.
    const qsizetype start = out.size();
    bool needsQuotes = false;
    bool escapeNextIfHex = false;
    // '@' starts a typed value, so a text that starts with it says so by doubling it.
    if (text.startsWith(u'@'))
        out += '@';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        // A hex escape takes every hex digit after it, so one that follows is escaped too.
        if (escapeNextIfHex && ch < 0x80 && hexValue(char(ch)) >= 0) {
            // The flag stays set, so a whole run of hex digits is escaped: U+0001 followed by "a"
            // gives "\x1\x61", where "\x1a" would be read as one character.
            out += "\\x" + QByteArray::number(uint(ch), 16);
            continue;
        }
        escapeNextIfHex = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            // The reader takes "\0" as octal and would swallow digits after it; the octal digits
            // are among the hex digits escaped above.
            escapeNextIfHex = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            // A byte order mark at a value's start is dropped by the library's reading: as an
            // escape it is read wherever it stands.
            if (ch <= 0x1F || ch == 0xFEFF) {
                out += "\\x" + QByteArray::number(uint(ch), 16);
                escapeNextIfHex = true;
            } else if (ch < 0x80) {
                out += char(ch);
            } else if (QChar::isHighSurrogate(ch) && i + 1 < text.size() &&
                       text.at(i + 1).isLowSurrogate()) {
                // The two halves of a surrogate pair have no UTF-8 form of their own, so they are
                // converted together and the second is skipped.
                out += text.sliced(i, 2).toUtf8();
                ++i;
            } else {
                out += text.sliced(i, 1).toUtf8();
            }
        }
    }
    if (needsQuotes ||
        (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        // Without quotes unescape() would split the text at a comma or drop a blank at either end.
        // An empty text is written as nothing, without quotes.
        out.insert(start, '"');
        out += '"';
    }
}

std::optional<QString> textOfValue(QByteArrayView value) {
    QString text;
    text.reserve(value.size());
    QStringList items;
    if (!unescape(value, text, items))
        return textOfTyped(text);
    // Items of a list do not go through textOfTyped(); just a doubled "@" is undone. "a,b" comes
    // back as "a, b".
    QStringList texts;
    for (const QString& item : items)
        texts.append(item.startsWith(QLatin1String("@@")) ? item.sliced(1) : item);
    return texts.join(QStringLiteral(", "));
}

// Walks from lead byte to lead byte. For E2 82 AC the lead asks for three bytes, both others lie
// in range, and the walk moves on by three. Empty input counts as UTF-8.
bool isUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        // Bounds for the second byte, which some leads narrow; any later byte may be 80 to BF.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            if (lead == 0xED)
                high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        // The length is tested first so that the second byte exists before it is read; a character
        // cut off at the end is refused.
        if (i + length > n || p[i + 1] < low || p[i + 1] > high)
            return false;
        for (int k = 2; k < length; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += length;
    }
    return true;
}

} // namespace core
