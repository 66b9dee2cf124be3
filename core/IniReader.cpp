/*
 * Turns the bytes of a settings file into Line records and hands each to the visitor as soon as
 * its line is complete. feed() cuts the bytes at CR, LF or CRLF and carries an unfinished line
 * over in m_pending to the next call; finish() delivers a last line that has no line end, so it
 * has to follow the last feed(). takeLine() sorts the line into section, entry or unreadable, with
 * m_section remembering the section that later lines belong to. Blank lines and comments reach
 * neither the visitor nor the counters.
 */
#include "core/IniReader.h"

#include "core/IniFormat.h"

namespace core {
namespace {

// Only tabs of the control characters stand raw in a line: the library escapes the others.
bool hasControlCharacter(QByteArrayView line) {
    // The cast matters where char is signed: bytes of 0x80 and above would be negative there, so
    // each non-ASCII letter would count as a control character.
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return true;
    return false;
}

struct EntryParts {
    // Index of the first '=' outside quotes, or -1 when there is none before the comment.
    qsizetype equals = -1;
    // One past the last byte of the value: the index of the ';' that starts a comment, or the
    // line's length.
    qsizetype end = 0;
};

// Where the '=' of an entry stands and where its value ends, as the library finds them: an
// escape hides the character after it, quotes hide '=' and ';', and ';' starts a comment.
EntryParts entryParts(QByteArrayView line) {
    // For a="x;y";note the quotes hide the first ';', so equals is 1 and end is 7, and the value
    // keeps its quotes for textOfValue(). The scan stops at the comment, so equals is always below
    // end.
    EntryParts parts;
    parts.end = line.size();
    bool inQuotes = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == '=' && !inQuotes && parts.equals < 0) {
            parts.equals = i;
        } else if (c == ';' && !inQuotes) {
            parts.end = i;
            break;
        }
    }
    return parts;
}

} // namespace

Reader::Reader(Visitor visit) : m_visit(std::move(visit)) {}

void Reader::feed(QByteArrayView bytes) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\n' && c != '\r')
            continue;
        // A CRLF may be split between two calls, so the CR is remembered in a member. The LF
        // belongs to it only if nothing stands between them, which i == start and the empty
        // m_pending tell.
        const bool secondHalfOfCrLf = c == '\n' && m_lastWasCarriageReturn && i == start &&
                                      m_pending.isEmpty() && !m_pendingTooLong;
        m_lastWasCarriageReturn = c == '\r';
        if (secondHalfOfCrLf) {
            start = i + 1;
            continue;
        }
        // A line that lies whole in this piece is passed on as a view, without a copy; otherwise
        // its end is joined to m_pending. Either way Line::raw holds good only during the visit,
        // as m_pending is cleared right after it.
        const QByteArrayView piece = bytes.sliced(start, i - start);
        if (m_pending.isEmpty() && !m_pendingTooLong) {
            takeLine(piece);
        } else {
            if (!m_pendingTooLong && m_pending.size() + piece.size() <= kLongestLine)
                m_pending.append(piece);
            else
                m_pendingTooLong = true;
            takeLine(m_pending);
            m_pending.clear();
            m_pendingTooLong = false;
        }
        start = i + 1;
    }
    if (start < bytes.size()) {
        m_lastWasCarriageReturn = false;
        const QByteArrayView rest = bytes.sliced(start);
        // The bytes of an overlong line are dropped, but the flag stays up until its line end, so
        // the whole line counts as one unreadable line.
        if (m_pendingTooLong || m_pending.size() + rest.size() > kLongestLine) {
            m_pending.clear();
            m_pendingTooLong = true;
        } else {
            m_pending.append(rest);
        }
    }
}

void Reader::finish() {
    if (!m_pending.isEmpty() || m_pendingTooLong)
        takeLine(m_pending);
    m_pending.clear();
    m_pendingTooLong = false;
}

void Reader::unreadable(QByteArrayView line) {
    ++m_unreadable;
    Line out;
    out.kind = Line::Kind::Unreadable;
    out.section = m_section;
    out.raw = line;
    m_visit(out);
}

void Reader::takeLine(QByteArrayView line) {
    if (m_pendingTooLong) {
        unreadable({});
        return;
    }
    // The exchange stands first so that the flag falls even when there is no byte order mark: a
    // mark is dropped from the start of the file only, and raw no longer holds it.
    if (std::exchange(m_atStart, false) && line.startsWith("\xef\xbb\xbf"))
        line = line.sliced(3);
    if (hasControlCharacter(line) || !isUtf8(line)) {
        unreadable(line);
        return;
    }
    qsizetype first = 0;
    while (first < line.size() && (line.at(first) == ' ' || line.at(first) == '\t'))
        ++first;
    const QByteArrayView text = line.sliced(first);
    if (text.isEmpty() || text.startsWith(';'))
        return;
    Line out;
    out.raw = line;
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        if (close < 0) {
            // A cut header: what follows stays in the section before it, or, at the top of the
            // file, goes to the section it names as far as it goes, as the library reads it.
            if (!m_inSection) {
                // Happens at most once per reader, as m_inSection is never lowered again. Entries
                // ahead of the first header do not raise it.
                m_section = sectionName(text.sliced(1));
                m_inSection = true;
            }
            unreadable(line);
            return;
        }
        m_section = sectionName(text.sliced(1, close - 1));
        m_inSection = true;
        ++m_readable;
        out.kind = Line::Kind::Section;
        out.section = m_section;
        m_visit(out);
        return;
    }
    const EntryParts parts = entryParts(text);
    // Without an '=' the key is empty, and the line is reported as unreadable below, before the
    // value is cut out.
    const QByteArrayView key =
        parts.equals < 0 ? QByteArrayView() : text.first(parts.equals).trimmed();
    out.key = unescapedKey(key);
    if (out.key.isEmpty()) {
        unreadable(line);
        return;
    }
    ++m_readable;
    out.kind = Line::Kind::Entry;
    out.section = m_section;
    out.value = textOfValue(text.sliced(parts.equals + 1, parts.end - parts.equals - 1));
    m_visit(out);
}

} // namespace core
