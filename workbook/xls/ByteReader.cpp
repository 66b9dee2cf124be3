/*
 * Hands out the fields of a byte view one after another. Reads and skips go through need(), which
 * checks the range before moving the position.
 */
#include "workbook/xls/ByteReader.h"

#include <QtEndian>

#include <cstring>
#include <stdexcept>

namespace workbook::xls {

ByteReader::ByteReader(QByteArrayView data, const char* what) : m_data(data), m_what(what) {}

void ByteReader::fail(const QString& problem) const {
    throw std::runtime_error(QStringLiteral("The file is damaged: %1 %2.")
                                 .arg(QLatin1String(m_what), problem)
                                 .toStdString());
}

const char* ByteReader::need(qsizetype count) {
    // Comparing with what remains avoids a sum that could overflow. On failure the position has
    // not moved.
    if (count < 0 || count > remaining())
        fail(QStringLiteral("ends too early"));
    const char* at = m_data.data() + m_position;
    m_position += count;
    return at;
}

quint8 ByteReader::u8() {
    return quint8(*need(1));
}

quint16 ByteReader::u16() {
    return qFromLittleEndian<quint16>(need(2));
}

quint32 ByteReader::u32() {
    return qFromLittleEndian<quint32>(need(4));
}

double ByteReader::f64() {
    // Fixes the byte order on the integer, then copies the bits into the double.
    const quint64 bits = qFromLittleEndian<quint64>(need(8));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArrayView ByteReader::bytes(qsizetype count) {
    const char* at = need(count);
    // A view into the caller's data, which must outlive it.
    return QByteArrayView(at, count);
}

void ByteReader::skip(qsizetype count) {
    need(count);
}

} // namespace workbook::xls
