/*
 * Collects the distinct cell texts and lays them out as records. Texts are numbered in order of
 * arrival, and encoding walks them in that order, filling one record at a time and noting in the
 * index where each bucket begins. The texts and their compressed flags are parallel lists and must
 * grow together. Because the index holds absolute stream offsets, the result is right only if its
 * first record is written at the position given to encode().
 */
#include "workbook/xls/SharedStringTable.h"

#include "workbook/xls/BiffRecords.h"
#include "workbook/xls/ByteWriter.h"
#include "workbook/xls/XlsStrings.h"

#include <algorithm>

namespace workbook::xls {

quint32 SharedStringTable::add(const QString& text) {
    ++m_references;
    quint32& slot = m_indices[text]; // one look-up; a new text finds 0
    if (slot == 0) {
        m_strings.push_back(text);
        m_compressed.push_back(fitsCompressed(text));
        slot = quint32(m_strings.size());
    }
    return slot - 1;
}

void SharedStringTable::reserve(size_t texts) {
    m_indices.reserve(qsizetype(texts));
    m_strings.reserve(texts);
    m_compressed.reserve(texts);
}

namespace {
// Fills records of at most kMaxRecordData bytes: the SST first, then CONTINUE records.
class ChainedRecords {
public:
    explicit ChainedRecords(quint32 streamPosition) : m_recordStart(streamPosition) {}

    ByteWriter& out() { return m_current; }
    qsizetype room() const { return kMaxRecordData - m_current.size(); }
    quint32 streamPosition() const {
        return m_recordStart + kRecordHeaderSize + quint32(m_current.size());
    }
    quint16 recordOffset() const { return quint16(kRecordHeaderSize + m_current.size()); }

    void startNext() {
        // Read before take() hands the bytes over, since the next record starts after them and
        // their header.
        const qsizetype size = m_current.size();
        m_records.push_back(
            Record{m_records.empty() ? RecordId::Sst : RecordId::Continue, m_current.take()});
        m_recordStart += quint32(kRecordHeaderSize + size);
    }

    std::vector<Record> finish() {
        startNext();
        return std::move(m_records);
    }

private:
    std::vector<Record> m_records;
    ByteWriter m_current;
    quint32 m_recordStart;
};

constexpr qsizetype kStringHeaderSize = 3; // length and option byte

// Bytes of the first character, which must share a record with the header: a surrogate
// pair counts whole.
qsizetype firstCharacterBytes(const QString& text, qsizetype unit) {
    if (text.isEmpty())
        return 0;
    const bool pair = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate();
    return unit * (pair ? 2 : 1);
}
} // namespace

std::vector<Record> SharedStringTable::encode(quint32 streamPosition) const {
    const int count = uniqueCount();
    ExtSstRecord index;
    // 2,000 texts give 2000 / 128 + 1 = 16 per bucket and so 125 buckets; 300 texts would give 3,
    // so the minimum of 8 applies.
    index.stringsPerBucket = quint16(std::max(count / 128 + 1, 8));

    ChainedRecords chain(streamPosition);
    chain.out().u32(m_references);
    chain.out().u32(quint32(count));
    for (int i = 0; i < count; ++i) {
        const QString& text = m_strings[size_t(i)];
        const bool compressed = m_compressed[size_t(i)];
        const qsizetype unit = compressed ? 1 : 2;
        if (chain.room() < kStringHeaderSize + firstCharacterBytes(text, unit))
            chain.startNext();
        // Noted after any move to a new record, so the offsets point at where the text really
        // goes. The first text follows the two counts, 12 bytes into the SST record with its
        // header.
        if (i % index.stringsPerBucket == 0)
            index.buckets.push_back({chain.streamPosition(), chain.recordOffset()});
        chain.out().u16(unsigned(text.size()));
        chain.out().u8(compressed ? 0 : kHighByteFlag);

        qsizetype done = 0;
        while (done < text.size()) {
            // Only whole characters fit: with 5 bytes of room, 16-bit text gets 2 characters and a
            // byte stays unused.
            qsizetype piece = std::min(chain.room() / unit, text.size() - done);
            if (piece < text.size() - done && piece > 0 && text[done + piece - 1].isHighSurrogate())
                --piece;
            writeChars(chain.out(), QStringView(text).mid(done, piece), compressed);
            done += piece;
            if (done < text.size()) {
                chain.startNext();
                chain.out().u8(compressed ? 0 : kHighByteFlag);
            }
        }
    }
    // An empty table still gives an SST record with its two counts.
    std::vector<Record> records = chain.finish();
    records.push_back(index.encode());
    return records;
}

} // namespace workbook::xls
