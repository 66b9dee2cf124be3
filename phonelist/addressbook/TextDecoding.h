#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Turning the bytes of an imported file into text.
namespace phonelist {

// Why a file is refused as not text, for the line where that shows.
QString notTextReason();

// UTF-8 bytes as text, a leading U+FEFF kept: a value may start with one.
QString fromUtf8Exactly(const QByteArray& bytes);

// The list's own line break for every other: CR LF and a lone CR become LF.
QString withLfLineBreaks(QString text);

// Bytes in the named character set (UTF-8, ISO-8859-1, Windows-1252 and their usual
// aliases, in any case, or any other Qt knows). An empty or unknown name means UTF-8 when the
// bytes are valid UTF-8, else Windows-1252. No value when the bytes are not text in it.
std::optional<QString> decodeCharset(const QByteArray& bytes, const QByteArray& charset);

// The offset of the first byte that does not belong to a valid UTF-8 sequence, or -1.
qsizetype invalidUtf8Offset(const QByteArray& bytes);

// The offset of the first byte Windows-1252 leaves undefined, or -1.
qsizetype undefinedWindows1252Offset(const QByteArray& bytes);
QString fromWindows1252(const QByteArray& bytes);

} // namespace phonelist
