#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace workbook::xls {

// Appends numbers in little-endian order, the byte order of everything in a workbook file.
class ByteWriter {
public:
    void u8(unsigned value);
    void u16(unsigned value);
    void u32(quint32 value);
    void f64(double value);
    void bytes(const QByteArray& data);
    void zeros(qsizetype count);
    // Makes room for count more bytes at the end and returns where they start.
    char* grow(qsizetype count);
    // Overwrites four bytes written earlier, for offsets known only later.
    void patchU32(qsizetype at, quint32 value);

    qsizetype size() const { return m_data.size(); }
    const QByteArray& data() const { return m_data; }
    void reserve(qsizetype bytes);
    QByteArray take();

private:
    QByteArray m_data;
};

} // namespace workbook::xls
