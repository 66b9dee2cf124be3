#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Turning the bytes of an imported file into text. Failures throw AddressBookError with the
// line of the first byte that is not text.
namespace phonelist::textdecoding {

// The file's bytes with a byte-order mark removed; a UTF-16 file (by its mark) comes back as
// UTF-8, and `fromUtf16` tells so, since its own texts can then claim no other charset.
struct FileBytes {
    QByteArray bytes;
    bool fromUtf16 = false;
};
FileBytes withoutByteOrderMark(const QByteArray& data);

// The whole file as text: by its byte-order mark (UTF-8, UTF-16 LE or BE), else UTF-8 when
// the bytes are valid UTF-8, else Windows-1252. A NUL character makes it binary, not text.
QString decodeTextFile(const QByteArray& data);

// Fails, with the line of the first NUL byte, when the bytes hold one.
void requireNoNulBytes(const QByteArray& bytes, int firstLine = 1);

// Bytes in the named character set (UTF-8, ISO-8859-1, Windows-1252 and their usual
// aliases, in any case, or any other Qt knows). An empty or unknown name means UTF-8 when the
// bytes are valid UTF-8, else Windows-1252. No value when the bytes are not text in it.
std::optional<QString> decodeCharset(const QByteArray& bytes, const QByteArray& charset);

// The offset of the first byte that does not belong to a valid UTF-8 sequence, or -1.
qsizetype invalidUtf8Offset(const QByteArray& bytes);

// The offset of the first byte Windows-1252 leaves undefined, or -1.
qsizetype undefinedWindows1252Offset(const QByteArray& bytes);
QString fromWindows1252(const QByteArray& bytes);

// The line (from 1) on which the byte at offset lies.
int lineAt(const QByteArray& bytes, qsizetype offset);

} // namespace phonelist::textdecoding
