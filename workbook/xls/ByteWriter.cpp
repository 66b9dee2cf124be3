/*
 * Builds a block of little-endian bytes by appending, until take() hands it over and leaves the
 * writer empty for reuse.
 */
#include "workbook/xls/ByteWriter.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

namespace workbook::xls {

// The pointer holds until the next append, which may move the buffer.
char* ByteWriter::grow(qsizetype count) {
    const qsizetype at = m_data.size();
    // Doubling keeps repeated small appends cheap: a full buffer of 100 bytes that needs 4 more
    // grows to 200.
    if (m_data.capacity() < at + count)
        m_data.reserve(std::max<qsizetype>(2 * m_data.capacity(), at + count + 32));
    m_data.resize(at + count);
    return m_data.data() + at;
}

void ByteWriter::u8(unsigned value) {
    *grow(1) = char(value & 0xFF);
}

void ByteWriter::u16(unsigned value) {
    qToLittleEndian(quint16(value), grow(2));
}

void ByteWriter::u32(quint32 value) {
    qToLittleEndian(value, grow(4));
}

void ByteWriter::f64(double value) {
    quint64 bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, grow(8));
}

void ByteWriter::bytes(const QByteArray& data) {
    m_data.append(data);
}

void ByteWriter::zeros(qsizetype count) {
    std::memset(grow(count), 0, size_t(count));
}

// Overwrites four bytes already written; the size stays the same.
void ByteWriter::patchU32(qsizetype at, quint32 value) {
    Q_ASSERT(at >= 0 && at + 4 <= m_data.size());
    qToLittleEndian(value, m_data.data() + at);
}

void ByteWriter::reserve(qsizetype bytes) {
    m_data.reserve(bytes);
}

QByteArray ByteWriter::take() {
    return std::exchange(m_data, QByteArray());
}

} // namespace workbook::xls
