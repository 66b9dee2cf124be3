#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QIODevice;

// Writes a settings file in the settings library's INI format, line by line, as the library
// lays it out: a "[section]" line, then "key=value" lines, a blank line between sections.
namespace core {

class Writer {
public:
    explicit Writer(QIODevice& out);

    // Starts a section; an empty name is the top level.
    void section(const QString& name);
    // Starts a section with its line as it was read.
    void sectionLine(QByteArrayView line);
    // An entry of the section begun last.
    void entry(QStringView key, QStringView value);
    // An entry as it was read, kept as it stood.
    void line(QByteArrayView raw);

private:
    void put(const QByteArray& bytes);

    QIODevice& m_out;
    QByteArray m_line;
    bool m_anyLine = false;
};

} // namespace core
