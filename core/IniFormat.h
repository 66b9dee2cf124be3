#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The escaping of the settings library's INI files, so that the library reads what the program
// writes and the program reads what the library (or an older version of this program) wrote.
// Keys: letters, digits, '_', '-' and '.' as they are, '/' as '\', other characters up to
// U+00FF as %XX and above as %UXXXX. Values: text in UTF-8 with C-style escapes for control
// characters, quotes, backslashes, and double quotes around a text holding ';', ',' or '=' or
// starting or ending with a blank; a leading '@' is doubled, since '@' starts a typed value.
namespace core {

QByteArray escapedKey(QStringView key);
QString unescapedKey(QByteArrayView key);

// The "[...]" line of a section; an empty name is the library's top level, "[General]".
QByteArray sectionLine(const QString& name);
// The name of a section from what stands between its brackets.
QString sectionName(QByteArrayView inBrackets);

// Appends a text as the value of an entry.
void appendEscapedText(QByteArray& out, QStringView text);
// The text the library reads a value as: a list (unquoted commas) joined with ", ", a typed
// value ("@ByteArray(...)", "@Variant(...)", ...) as its text. Nothing for "@Invalid()", which
// stands for no value.
std::optional<QString> textOfValue(QByteArrayView value);

// Whether bytes are well-formed UTF-8.
bool isUtf8(QByteArrayView bytes);

} // namespace core
