#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace workbook::xls {

// Reads little-endian numbers from a bounded piece of a file. Reading past its end throws
// std::runtime_error saying which part of the file is damaged, so no caller can overrun.
class ByteReader {
public:
    // what names the piece in the error, such as "FONT record".
    ByteReader(QByteArrayView data, const char* what);

    quint8 u8();
    quint16 u16();
    quint32 u32();
    double f64();
    QByteArrayView bytes(qsizetype count);
    void skip(qsizetype count);

    qsizetype position() const { return m_position; }
    qsizetype remaining() const { return m_data.size() - m_position; }
    bool atEnd() const { return m_position >= m_data.size(); }
    [[noreturn]] void fail(const QString& problem) const;

private:
    const char* need(qsizetype count);

    QByteArrayView m_data;
    qsizetype m_position = 0;
    const char* m_what;
};

} // namespace workbook::xls
