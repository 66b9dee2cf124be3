#pragma once

#include "workbook/xls/BiffRecord.h"
#include "workbook/xls/ByteWriter.h"

namespace workbook::xls {

// Lays records end to end into a workbook stream. Data longer than a record may hold is
// cut into the record and as many CONTINUE records as it takes.
class RecordStreamWriter {
public:
    void write(const Record& record);
    void write(quint16 id, const QByteArray& data);

    // Offset in the stream where the next record will start.
    qsizetype position() const { return m_out.size(); }
    void patchU32(qsizetype at, quint32 value);
    void append(const QByteArray& stream);
    void reserve(qsizetype bytes);
    QByteArray take();

private:
    void writeOne(quint16 id, const char* data, qsizetype size);

    ByteWriter m_out;
};

} // namespace workbook::xls
