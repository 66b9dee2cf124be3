#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// Reads a settings file in the settings library's INI format piece by piece, as it comes from
// the disk, one line at a time: nothing holds the whole file. Every line is taken on its own,
// so damage (binary, NUL bytes, a cut line) costs the lines it is on and no others.
namespace core {

struct Line {
    enum class Kind { Section, Entry, Unreadable };
    Kind kind = Kind::Unreadable;
    // The section the line starts or belongs to; empty for the top level.
    QString section;
    // An entry's key and its value as text; no value for one that stands for none.
    QString key;
    std::optional<QString> value;
    // The line as it stands in the file, without its line end.
    QByteArrayView raw;
};

class Reader {
public:
    // Longer lines are damage: no entry the library writes comes near it.
    static constexpr qsizetype kLongestLine = 1 << 20;

    using Visitor = std::function<void(const Line&)>;
    explicit Reader(Visitor visit);

    // The next bytes of the file.
    void feed(QByteArrayView bytes);
    // The end of the file.
    void finish();

    // Lines that are sections or entries, and lines that could not be read. Blank lines and
    // comments count as neither.
    qint64 readableLines() const { return m_readable; }
    qint64 unreadableLines() const { return m_unreadable; }

private:
    void takeLine(QByteArrayView line);
    void unreadable(QByteArrayView line);

    Visitor m_visit;
    QByteArray m_pending;
    bool m_pendingTooLong = false;
    bool m_atStart = true;
    bool m_lastWasCarriageReturn = false;
    bool m_inSection = false;
    QString m_section;
    qint64 m_readable = 0;
    qint64 m_unreadable = 0;
};

} // namespace core
