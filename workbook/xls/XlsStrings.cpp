/*
 * Writes and reads texts as a length, an option byte and the characters. The short and long forms
 * differ only in the size of the length; both go through writeText and readText, which leave the
 * characters to writeChars and readChars.
 */
#include "workbook/xls/XlsStrings.h"

#include <QtEndian>

#include <algorithm>

namespace workbook::xls {

bool fitsCompressed(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
}

void writeChars(ByteWriter& out, QStringView text, bool compressed) {
    char* to = out.grow(text.size() * (compressed ? 1 : 2));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (compressed)
            to[i] = char(text[i].unicode());
        else
            qToLittleEndian<quint16>(text[i].unicode(), to + 2 * i);
    }
}

QString readChars(ByteReader& in, qsizetype count, bool highByte) {
    const QByteArrayView raw = in.bytes(highByte ? count * 2 : count);
    QString text(count, Qt::Uninitialized);
    QChar* to = text.data();
    for (qsizetype i = 0; i < count; ++i) {
        // The cast to quint8 keeps characters from 128 up from turning negative where char is
        // signed: byte 0xE9 has to give code unit 0x00E9.
        to[i] = highByte ? QChar(qFromLittleEndian<quint16>(raw.data() + 2 * i))
                         : QChar(quint8(raw[i]));
    }
    return text;
}

namespace {
void writeText(ByteWriter& out, const QString& text, bool shortLength) {
    const bool compressed = fitsCompressed(text);
    // The length counts code units, not bytes, so a short text may have at most 255 of them and a
    // long one 65,535.
    if (shortLength)
        out.u8(unsigned(text.size()));
    else
        out.u16(unsigned(text.size()));
    out.u8(compressed ? 0 : kHighByteFlag);
    writeChars(out, text, compressed);
}

QString readText(ByteReader& in, qsizetype count) {
    const quint8 options = in.u8();
    return readChars(in, count, options & kHighByteFlag);
}
} // namespace

void writeShortString(ByteWriter& out, const QString& text) {
    writeText(out, text, true);
}

QString readShortString(ByteReader& in) {
    return readText(in, in.u8());
}

void writeLongString(ByteWriter& out, const QString& text) {
    writeText(out, text, false);
}

QString readLongString(ByteReader& in) {
    return readText(in, in.u16());
}

} // namespace workbook::xls
