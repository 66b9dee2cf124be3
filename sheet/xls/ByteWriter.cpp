/*
 * Builds a byte buffer by appending numbers low byte first, whatever the machine's own byte order,
 * until take() hands it over.
 */
#include "sheet/xls/ByteWriter.h"

#include <QtEndian>

#include <cstring>
#include <utility>

namespace sheet::xls {

void ByteWriter::u8(unsigned value) {
    m_data.append(char(value & 0xFF));
}

void ByteWriter::u16(unsigned value) {
    // 0x1234 is stored as 34 12; bits above the low 16 are dropped.
    const char raw[2] = {char(value & 0xFF), char((value >> 8) & 0xFF)};
    m_data.append(raw, 2);
}

void ByteWriter::u32(quint32 value) {
    char raw[4];
    qToLittleEndian(value, raw);
    m_data.append(raw, 4);
}

void ByteWriter::f64(double value) {
    quint64 bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    char raw[8];
    qToLittleEndian(bits, raw);
    m_data.append(raw, 8);
}

void ByteWriter::bytes(const QByteArray& data) {
    m_data.append(data);
}

void ByteWriter::zeros(qsizetype count) {
    m_data.append(count, '\0');
}

void ByteWriter::patchU32(qsizetype at, quint32 value) {
    // All four bytes must already be written, since this overwrites and does not grow the buffer.
    Q_ASSERT(at >= 0 && at + 4 <= m_data.size());
    qToLittleEndian(value, m_data.data() + at);
}

void ByteWriter::reserve(qsizetype bytes) {
    m_data.reserve(bytes);
}

QByteArray ByteWriter::take() {
    // Leaves the writer empty and ready to be filled again.
    return std::exchange(m_data, QByteArray());
}

} // namespace sheet::xls
