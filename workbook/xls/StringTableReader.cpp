/*
 * Decodes the shared string table from the data of an SST record and the CONTINUE records after
 * it. The cursor version gathers the pieces, and the other reads them through PieceReader, which
 * hides record boundaries except inside character data, where they carry meaning. Only the text is
 * kept; formatting runs and extended data are skipped. Memory grows with the data found rather
 * than with the string count, and running out of pieces throws.
 */
#include "workbook/xls/StringTableReader.h"

#include "workbook/xls/BiffRecord.h"
#include "workbook/xls/ByteReader.h"
#include "workbook/xls/RecordCursor.h"
#include "workbook/xls/XlsStrings.h"

#include <algorithm>
#include <stdexcept>

namespace workbook::xls {

namespace {
constexpr quint8 kExtendedFlag = 0x04;
constexpr quint8 kRichFlag = 0x08;
constexpr qsizetype kRunSize = 4;

[[noreturn]] void truncated() {
    throw std::runtime_error(
        "The file is damaged: the shared string table is shorter than it says.");
}

// Reads across the record boundaries of the table as if its pieces were one.
class PieceReader {
public:
    explicit PieceReader(const std::vector<QByteArrayView>& pieces) : m_pieces(pieces) {
        for (size_t i = 1; i < pieces.size(); ++i)
            m_after += pieces[i].size();
    }

    quint8 u8() {
        moveToData();
        return quint8(current()[m_offset++]);
    }

    quint16 u16() {
        // Read in its own statement because C++ leaves the order of the operands of | open; the
        // bytes 0x34 0x12 must give 0x1234.
        const quint16 low = u8();
        return quint16(low | u8() << 8);
    }

    quint32 u32() {
        const quint32 low = u16();
        return low | quint32(u16()) << 16;
    }

    void skip(qsizetype count) {
        while (count > 0) {
            moveToData();
            const qsizetype piece = std::min(count, here());
            m_offset += piece;
            count -= piece;
        }
    }

    // count characters; where a record ends inside them, the next one starts with its own
    // option byte.
    QString chars(qsizetype count, bool highByte) {
        QString text;
        // Limits the reservation to the bytes left, as a character takes at least one.
        text.reserve(std::min(count, here() + m_after));
        while (count > 0) {
            if (here() == 0) {
                nextPiece();
                // The new option byte may change the character width in mid-text; u8() passes over
                // empty pieces to reach it.
                highByte = u8() & kHighByteFlag;
            }
            const qsizetype unit = highByte ? 2 : 1;
            const qsizetype piece = std::min(count, here() / unit);
            // A single byte left where characters take two ends up here, as does an option byte
            // with nothing after it in its record.
            if (piece == 0)
                truncated();
            ByteReader in(current().sliced(m_offset, piece * unit), "shared string table");
            text += readChars(in, piece, highByte);
            m_offset += piece * unit;
            count -= piece;
        }
        return text;
    }

    bool atEnd() const { return here() == 0 && m_after == 0; }

private:
    QByteArrayView current() const { return m_pieces[m_index]; }
    qsizetype here() const { return current().size() - m_offset; }

    void nextPiece() {
        if (m_index + 1 >= m_pieces.size())
            truncated();
        ++m_index;
        m_offset = 0;
        m_after -= current().size();
    }

    void moveToData() {
        while (here() == 0)
            nextPiece();
    }

    const std::vector<QByteArrayView>& m_pieces;
    size_t m_index = 0;
    qsizetype m_offset = 0;
    qsizetype m_after = 0; // bytes in the pieces after the current one
};
} // namespace

std::vector<QString> readSharedStrings(const std::vector<QByteArrayView>& pieces) {
    if (pieces.empty())
        truncated();
    PieceReader in(pieces);
    in.u32(); // references
    const quint32 unique = in.u32();
    std::vector<QString> strings;
    for (quint32 i = 0; i < unique; ++i) {
        if (in.atEnd())
            truncated();
        const quint16 count = in.u16();
        const quint8 options = in.u8();
        // Options 0x0C announce both a run count and an extended size, read in this order before
        // the text; the data they describe follows it. Three runs are 12 bytes to skip.
        const quint16 runs = (options & kRichFlag) ? in.u16() : 0;
        const quint32 extended = (options & kExtendedFlag) ? in.u32() : 0;
        strings.push_back(in.chars(count, options & kHighByteFlag));
        in.skip(qsizetype(runs) * kRunSize);
        in.skip(qsizetype(extended));
    }
    return strings;
}

std::vector<QString> readSharedStrings(RecordCursor& cursor) {
    // The cursor must stand on the SST record. It ends on the last CONTINUE, so the caller's next
    // step gives the record after the table.
    std::vector<QByteArrayView> pieces{cursor.data()};
    while (cursor.peekId() == RecordId::Continue) {
        cursor.next();
        pieces.push_back(cursor.data());
    }
    return readSharedStrings(pieces);
}

} // namespace workbook::xls
