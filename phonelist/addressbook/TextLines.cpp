/*
 * Splits a device's bytes into lines through one buffer: next() scans m_pending from m_position
 * and calls fill() for another chunk when it runs out. The first fill() settles the encoding from
 * the byte-order mark; UTF-16 then goes through convertUtf16() and appendUtf8(), so the splitting
 * sees single-byte line ends in either case. Whatever a chunk boundary can cut in two (CR LF, a
 * UTF-16 unit, a surrogate pair) is carried over in a member.
 */
#include "phonelist/addressbook/TextLines.h"

#include "phonelist/addressbook/AddressBookError.h"
#include "phonelist/addressbook/TextDecoding.h"

#include <QIODevice>

#include <cstring>
#include <stdexcept>

namespace phonelist {
namespace {

constexpr qint64 kChunkBytes = 256 * 1024;

const char* firstLineEndOrNul(const char* begin, const char* end) {
    for (const char* p = begin; p < end; ++p)
        if (*p == '\n' || *p == '\r' || *p == '\0')
            return p;
    return end;
}

} // namespace

TextLines::TextLines(QIODevice& device) : m_device(device) {}

void TextLines::restart() {
    if (!m_device.seek(0))
        throw std::runtime_error("the file cannot be read again from its start");
    // Everything carried between reads is cleared along with the position; a leftover m_ended, for
    // one, would make fill() report the end at once.
    m_started = m_utf8Mark = m_ended = m_utf16Invalid = m_skipLf = false;
    m_encoding = Encoding::Bytes;
    m_pending.clear();
    m_position = 0;
    m_oddByte.clear();
    m_highSurrogate = 0;
    m_number = 0;
}

bool TextLines::next(Line& line) {
    line = Line{};
    line.number = m_number + 1;
    bool found = false;
    for (;;) {
        if (m_position >= m_pending.size()) {
            m_pending.clear();
            m_position = 0;
            // A successful fill() may still leave m_pending empty, as when the file holds only its
            // mark, so the loop tests again before it scans.
            if (fill())
                continue;
            if (!found)
                return false;
            break; // the last line, without a line end
        }
        // Looking for the LF here, not when the CR is found, also joins a pair split between two
        // chunks. In a file ending in CR LF, the LF is skipped and no empty line follows.
        if (m_skipLf) {
            m_skipLf = false;
            if (m_pending[m_position] == '\n') {
                ++m_position;
                continue;
            }
        }
        const char* begin = m_pending.constData() + m_position;
        const char* end = m_pending.constData() + m_pending.size();
        const char* hit = firstLineEndOrNul(begin, end);
        const qsizetype count = hit - begin;
        if (count > 0) {
            found = true;
            line.lastByte = hit[-1];
            // Once the line is full, room is 0: later bytes are scanned for the line end and for
            // NUL but not stored, while lastByte still follows them.
            const qsizetype room = kMaxLineBytes - line.bytes.size();
            if (count > room)
                line.cut = true;
            line.bytes.append(begin, qMin(count, room));
        }
        if (hit == end) {
            m_position = m_pending.size();
            continue;
        }
        if (*hit == '\0')
            throw AddressBookError(line.number,
                                   QStringLiteral("the file holds NUL bytes, so it is not text"));
        m_skipLf = *hit == '\r';
        m_position = hit - m_pending.constData() + 1;
        found = true;
        break;
    }
    // Set only when a line is complete, so during a read m_number + 1 is the line being built,
    // which is the number fill() puts in its errors.
    m_number = line.number;
    return true;
}

void TextLines::dropByteOrderMark(Line& line) {
    if (!line.bytes.startsWith("\xEF\xBB\xBF"))
        return;
    line.bytes.remove(0, 3);
    // The last byte was part of the mark just removed, so it must not be taken for the line's own.
    if (line.bytes.isEmpty())
        line.lastByte = 0;
}

bool TextLines::fill() {
    // The error waits for this call so that next() first hands out the lines converted before the
    // bad unit, and the count has reached the right line.
    if (m_utf16Invalid)
        throw AddressBookError(m_number + 1, phonelist::notTextReason());
    if (m_ended)
        return false;
    QByteArray raw(kChunkBytes, Qt::Uninitialized);
    qint64 got = 0;
    // The first read takes at least the three bytes a byte-order mark may need.
    while (got < (m_started ? 1 : 3)) {
        const qint64 n = m_device.read(raw.data() + got, kChunkBytes - got);
        if (n < 0)
            throw std::runtime_error(QStringLiteral("the file cannot be read: %1")
                                         .arg(m_device.errorString())
                                         .toStdString());
        if (n == 0)
            break;
        got += n;
    }
    raw.truncate(got);
    if (!m_started) {
        m_started = true;
        if (raw.startsWith("\xEF\xBB\xBF")) {
            m_utf8Mark = true;
            raw.remove(0, 3);
        } else if (raw.startsWith("\xFF\xFE")) {
            m_encoding = Encoding::Utf16LittleEndian;
            raw.remove(0, 2);
        } else if (raw.startsWith("\xFE\xFF")) {
            m_encoding = Encoding::Utf16BigEndian;
            raw.remove(0, 2);
        }
    }
    // The test is on got, not on raw, which is also empty when a read brought nothing but the
    // mark.
    if (got == 0) {
        m_ended = true;
        // Half a unit or half a surrogate pair still waiting at the end means the file was cut
        // short.
        if (m_encoding != Encoding::Bytes && (!m_oddByte.isEmpty() || m_highSurrogate != 0))
            throw AddressBookError(m_number + 1, phonelist::notTextReason());
        return false;
    }
    if (m_encoding == Encoding::Bytes)
        m_pending = std::move(raw);
    else
        convertUtf16(raw);
    return true;
}

void TextLines::convertUtf16(const QByteArray& raw) {
    const QByteArray bytes = m_oddByte + raw;
    m_oddByte.clear();
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype units = bytes.size() / 2;
    // A two-byte unit becomes at most three UTF-8 bytes, and a four-byte surrogate pair becomes
    // four.
    m_pending.reserve(bytes.size() * 3 / 2);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = m_encoding == Encoding::Utf16BigEndian
                                  ? char16_t(p[2 * i] << 8 | p[2 * i + 1])
                                  : char16_t(p[2 * i + 1] << 8 | p[2 * i]);
        // The first half may come from the previous chunk. D83D then DE00 gives U+1F600, appended
        // as F0 9F 98 80.
        if (m_highSurrogate != 0) {
            if (!QChar::isLowSurrogate(unit)) {
                m_utf16Invalid = true;
                return;
            }
            appendUtf8(QChar::surrogateToUcs4(m_highSurrogate, unit));
            m_highSurrogate = 0;
        } else if (QChar::isHighSurrogate(unit)) {
            m_highSurrogate = unit;
        } else if (QChar::isLowSurrogate(unit)) {
            m_utf16Invalid = true;
            return;
        } else {
            appendUtf8(unit);
        }
    }
    if (bytes.size() % 2 != 0)
        m_oddByte = bytes.right(1);
}

void TextLines::appendUtf8(char32_t code) {
    if (code < 0x80) {
        m_pending.append(char(code));
    } else if (code < 0x800) {
        m_pending.append(char(0xC0 | code >> 6));
        m_pending.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        m_pending.append(char(0xE0 | code >> 12));
        m_pending.append(char(0x80 | (code >> 6 & 0x3F)));
        m_pending.append(char(0x80 | (code & 0x3F)));
    } else {
        m_pending.append(char(0xF0 | code >> 18));
        m_pending.append(char(0x80 | (code >> 12 & 0x3F)));
        m_pending.append(char(0x80 | (code >> 6 & 0x3F)));
        m_pending.append(char(0x80 | (code & 0x3F)));
    }
}

} // namespace phonelist
