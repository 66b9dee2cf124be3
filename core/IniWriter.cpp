/*
 * Builds each line in the reused buffer m_line and sends it to the device through put(), which
 * also notes that something was written.
 */
#include "core/IniWriter.h"

#include "core/IniFormat.h"

#include <QIODevice>

namespace core {

Writer::Writer(QIODevice& out) : m_out(out) {}

void Writer::section(const QString& name) {
    // The qualified name is needed: inside the class, the member sectionLine() hides the free
    // function that builds the "[...]" text.
    sectionLine(core::sectionLine(name));
}

void Writer::sectionLine(QByteArrayView line) {
    m_line.clear();
    // No blank line at the top of the output; entries and raw lines written before count too.
    if (m_anyLine)
        m_line += '\n';
    m_line += line;
    m_line += '\n';
    put(m_line);
}

void Writer::entry(QStringView key, QStringView value) {
    m_line = escapedKey(key);
    m_line += '=';
    appendEscapedText(m_line, value);
    m_line += '\n';
    put(m_line);
}

void Writer::line(QByteArrayView raw) {
    m_line.clear();
    m_line += raw;
    m_line += '\n';
    put(m_line);
}

void Writer::put(const QByteArray& bytes) {
    m_out.write(bytes);
    m_anyLine = true;
}

} // namespace core
