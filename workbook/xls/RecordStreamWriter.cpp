/*
 * Puts each record out as identifier, length and data, and splits data that is too long for one
 * record. The cut falls at a fixed size whatever the bytes mean, so content with rules about where
 * it may break must arrive already divided.
 */
#include "workbook/xls/RecordStreamWriter.h"

#include <algorithm>

namespace workbook::xls {

void RecordStreamWriter::write(const Record& record) {
    write(record.id, record.data);
}

void RecordStreamWriter::write(quint16 id, const QByteArray& data) {
    // Empty data still makes one record, of length zero. Data of 2.5 times kMaxRecordData makes a
    // full record, a full CONTINUE and a half-full one.
    qsizetype done = std::min(data.size(), kMaxRecordData);
    writeOne(id, data.constData(), done);
    while (done < data.size()) {
        const qsizetype piece = std::min(data.size() - done, kMaxRecordData);
        writeOne(RecordId::Continue, data.constData() + done, piece);
        done += piece;
    }
}

void RecordStreamWriter::writeOne(quint16 id, const char* data, qsizetype size) {
    m_out.u16(id);
    m_out.u16(unsigned(size));
    m_out.bytes(QByteArray::fromRawData(data, size));
}

void RecordStreamWriter::patchU32(qsizetype at, quint32 value) {
    m_out.patchU32(at, value);
}

void RecordStreamWriter::append(const QByteArray& stream) {
    m_out.bytes(stream);
}

void RecordStreamWriter::reserve(qsizetype bytes) {
    m_out.reserve(bytes);
}

QByteArray RecordStreamWriter::take() {
    return m_out.take();
}

} // namespace workbook::xls
