/*
 * Turns bytes into text after checking them: decodeCharset picks the character set from the name
 * or, failing that, from the bytes, and runs the matching offset scan before it converts to UTF-8
 * or Windows-1252. The scan has to come first because the converters do not report a bad byte to
 * their caller. No function keeps state between calls.
 */
#include "phonelist/addressbook/TextDecoding.h"

#include <QStringDecoder>

namespace phonelist {
namespace {

// 0x80 to 0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QString notTextReason() {
    return QStringLiteral("the file is not text in UTF-8, UTF-16 or Windows-1252");
}

// QString::fromUtf8 would drop a leading U+FEFF, and a value may start with one. The file's
// own byte-order mark is taken off before this.
QString fromUtf8Exactly(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString withLfLineBreaks(QString text) {
    if (!text.contains(u'\r'))
        return text;
    // The pair goes first: replacing each CR before it would turn "a\r\nb" into "a\n\nb", with an
    // extra empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

std::optional<QString> decodeCharset(const QByteArray& bytes, const QByteArray& charset) {
    const QByteArray name = charset.trimmed().toUpper();
    if (name == "UTF-8" || name == "UTF8") {
        if (invalidUtf8Offset(bytes) >= 0)
            return std::nullopt;
        return fromUtf8Exactly(bytes);
    }
    // Latin-1 gives each byte a character, so this branch cannot fail; bytes above 0x7F pass under
    // the ASCII names too.
    if (name == "ISO-8859-1" || name == "ISO8859-1" || name == "LATIN1" || name == "LATIN-1" ||
        name == "US-ASCII" || name == "ASCII")
        return QString::fromLatin1(bytes);
    if (name == "WINDOWS-1252" || name == "CP1252") {
        if (undefinedWindows1252Offset(bytes) >= 0)
            return std::nullopt;
        return fromWindows1252(bytes);
    }
    if (!name.isEmpty()) {
        // A name Qt does not know makes the decoder invalid, and control falls through to the
        // guess below.
        QStringDecoder decoder(name.constData(), QStringDecoder::Flag::ConvertInitialBom);
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            if (decoder.hasError())
                return std::nullopt;
            return text;
        }
    }
    // UTF-8 is tried first as the stricter test: C3 A9 is one letter in it, but would also pass as
    // two Windows-1252 characters.
    if (invalidUtf8Offset(bytes) < 0)
        return fromUtf8Exactly(bytes);
    if (undefinedWindows1252Offset(bytes) >= 0)
        return std::nullopt;
    return fromWindows1252(bytes);
}

qsizetype invalidUtf8Offset(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const uchar lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        uint min = 0;
        uint code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, min = 0x80, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, min = 0x800, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, min = 0x10000, code = lead & 0x07;
        } else {
            return i;
        }
        // A sequence cut short by the end is reported at its lead byte: 41 E2 82 gives 1, since 1
        // + 3 > 3.
        if (i + length > size)
            return i;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            code = code << 6 | (p[i + k] & 0x3F);
        }
        // E2 82 AC builds 0x20AC, above its minimum of 0x800, and passes; E0 80 80 builds 0, an
        // overlong form, and fails.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return -1;
}

qsizetype undefinedWindows1252Offset(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if (b >= 0x80 && b <= 0x9F && kWindows1252High[b - 0x80] == 0)
            return i;
    }
    return -1;
}

// An undefined byte comes out as the control character of the same number, so decodeCharset rules
// those out before calling this.
QString fromWindows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const uchar b = uchar(c);
        if (b >= 0x80 && b <= 0x9F && kWindows1252High[b - 0x80] != 0)
            text.append(QChar(kWindows1252High[b - 0x80]));
        else
            text.append(QChar(b));
    }
    return text;
}

} // namespace phonelist
