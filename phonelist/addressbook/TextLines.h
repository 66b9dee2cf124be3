#pragma once

#include <QByteArray>

class QIODevice;

// The lines of an imported file, read piece by piece so that a file of any size costs only
// the line at hand. CR, LF and CR LF each end a line; a byte-order mark at the start of any
// line is dropped (an editor that joins files leaves one before each); a UTF-16 file (told by
// its mark) comes out as UTF-8; the file's own mark is dropped. A NUL byte, or UTF-16 that is not
// valid, throws AddressBookError with its line.
namespace phonelist {

class TextLines {
public:
    // The longest line kept whole; the rest of a longer line is dropped and the line marked.
    static constexpr qsizetype kMaxLineBytes = 16 * 1024 * 1024;

    struct Line {
        int number = 0;    // from 1
        QByteArray bytes;  // without its line end
        bool cut = false;  // longer than kMaxLineBytes: only the start is kept
        char lastByte = 0; // the line's real last byte, even of a cut line
    };

    explicit TextLines(QIODevice& device);

    // The next line; false at the end of the file.
    bool next(Line& line);
    // Drops a byte-order mark at the line's start: joining files leaves one before each. Only
    // where a record or a property starts, since a value may begin with U+FEFF.
    static void dropByteOrderMark(Line& line);
    // Back to the first line (the device must be able to seek).
    void restart();

    // Known once the first line has been read.
    bool fromUtf16() const { return m_encoding != Encoding::Bytes; }
    bool hadUtf8Mark() const { return m_utf8Mark; }

private:
    enum class Encoding { Bytes, Utf16LittleEndian, Utf16BigEndian };

    bool fill();
    void convertUtf16(const QByteArray& raw);
    void appendUtf8(char32_t code);

    QIODevice& m_device;
    Encoding m_encoding = Encoding::Bytes;
    bool m_started = false;
    bool m_utf8Mark = false;
    bool m_ended = false;
    bool m_utf16Invalid = false; // met in the bytes converted so far; told at its line
    bool m_skipLf = false;       // a CR ended the last line, so a LF right after belongs to it
    QByteArray m_pending;        // converted bytes not yet split into lines
    qsizetype m_position = 0;
    QByteArray m_oddByte; // a UTF-16 unit cut in two by a read
    char16_t m_highSurrogate = 0;
    int m_number = 0;
};

} // namespace phonelist
