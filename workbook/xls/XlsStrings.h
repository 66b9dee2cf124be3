#pragma once

#include "workbook/xls/ByteReader.h"
#include "workbook/xls/ByteWriter.h"

#include <QString>
#include <QStringView>

// Texts in a workbook file: a length, an option byte whose lowest bit tells 16-bit
// characters from compressed 8-bit ones, then the characters.
namespace workbook::xls {

constexpr quint8 kHighByteFlag = 0x01;

// True when every character fits in the compressed form (code units below 256).
bool fitsCompressed(QStringView text);

void writeChars(ByteWriter& out, QStringView text, bool compressed);
QString readChars(ByteReader& in, qsizetype count, bool highByte);

// A text with a one-byte length (sheet and font names).
void writeShortString(ByteWriter& out, const QString& text);
QString readShortString(ByteReader& in);

// A text with a two-byte length.
void writeLongString(ByteWriter& out, const QString& text);
QString readLongString(ByteReader& in);

} // namespace workbook::xls
