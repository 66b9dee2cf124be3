/*
 * Steps through a stream of records, each a two-byte identifier, a two-byte data length and the
 * data. The cursor starts before the first record, so next() must return true before id(), data()
 * and position() describe one. It copies nothing: the stream's bytes must outlive the cursor and
 * the views it returns.
 */
#include "workbook/xls/RecordCursor.h"

#include "workbook/xls/BiffRecord.h"

#include <QtEndian>

#include <stdexcept>

namespace workbook::xls {

RecordCursor::RecordCursor(QByteArrayView stream, qsizetype start)
    : m_stream(stream), m_next(start) {
    if (start < 0 || start > stream.size())
        throw std::runtime_error(
            "The file is damaged: a sheet starts beyond the end of the workbook stream.");
}

bool RecordCursor::next() {
    if (m_next >= m_stream.size())
        return false;
    if (m_stream.size() - m_next < kRecordHeaderSize)
        throw std::runtime_error(
            "The file is damaged: the workbook stream ends inside a record header.");
    const char* header = m_stream.data() + m_next;
    const quint16 length = qFromLittleEndian<quint16>(header + 2);
    // Both tests come before any member changes, so a throw leaves the cursor on its old record.
    if (m_stream.size() - m_next - kRecordHeaderSize < length)
        throw std::runtime_error(
            "The file is damaged: a record runs past the end of the workbook stream.");
    m_position = m_next;
    m_id = qFromLittleEndian<quint16>(header);
    m_data = QByteArrayView(header + kRecordHeaderSize, length);
    m_next = m_position + kRecordHeaderSize + length;
    return true;
}

int RecordCursor::peekId() const {
    // One to three stray bytes also give -1 here, while next() throws on them.
    if (m_stream.size() - m_next < kRecordHeaderSize)
        return -1;
    return qFromLittleEndian<quint16>(m_stream.data() + m_next);
}

} // namespace workbook::xls
