#pragma once

#include "core/IniReader.h"
#include "core/IniWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What the store's INI reader makes of any bytes, fed in two pieces cut at `cut`, and whether
// the writer gives that back so that the reader reads the very same entries again.
namespace fuzz {

struct Entry {
    QString section;
    QString key;
    QString value;
    bool operator==(const Entry&) const = default;
};

struct Outcome {
    QList<Entry> entries;
    qint64 readable = 0;
    qint64 unreadable = 0;
};

inline bool hasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

inline Outcome read(const QByteArray& bytes, qsizetype cut) {
    Outcome outcome;
    core::Reader reader([&outcome](const core::Line& line) {
        // A lone surrogate has no UTF-8 form: the settings library writes it as damage too. A
        // key ending in '/' is no key of the library's, whose writing ends it in an escape.
        if (line.kind == core::Line::Kind::Entry && line.value && !hasLoneSurrogate(*line.value) &&
            !hasLoneSurrogate(line.key) && !hasLoneSurrogate(line.section) &&
            !line.key.endsWith(u'/'))
            outcome.entries.append({line.section, line.key, *line.value});
    });
    cut = qBound(qsizetype(0), cut, bytes.size());
    reader.feed(QByteArrayView(bytes).first(cut));
    reader.feed(QByteArrayView(bytes).sliced(cut));
    reader.finish();
    outcome.readable = reader.readableLines();
    outcome.unreadable = reader.unreadableLines();
    return outcome;
}

inline QByteArray written(const QList<Entry>& entries) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    core::Writer out(buffer);
    std::optional<QString> section;
    for (const Entry& entry : entries) {
        if (section != entry.section) {
            out.section(entry.section);
            section = entry.section;
        }
        out.entry(entry.key, entry.value);
    }
    return buffer.data();
}

// True when the entries read from `bytes` come back whole from their writing, and no line is
// counted twice.
inline bool holds(const QByteArray& bytes, qsizetype cut) {
    const Outcome first = read(bytes, cut);
    if (first.readable + first.unreadable > bytes.count('\n') + bytes.count('\r') + 1)
        return false;
    const Outcome again = read(written(first.entries), cut);
    return again.unreadable == 0 && again.entries == first.entries;
}

} // namespace fuzz
