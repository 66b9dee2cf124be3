#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace workbook::xls {

// Walks the records of a workbook stream from a given offset. A header or a record that
// runs past the end of the stream throws std::runtime_error; every step moves forward,
// so a walk always ends.
class RecordCursor {
public:
    RecordCursor(QByteArrayView stream, qsizetype start);

    // Moves to the next record; false at the end of the stream.
    bool next();
    // The identifier of the record after the current one, or -1 at the end of the stream.
    int peekId() const;

    quint16 id() const { return m_id; }
    QByteArrayView data() const { return m_data; }
    qsizetype position() const { return m_position; }
    qsizetype nextPosition() const { return m_next; }

private:
    QByteArrayView m_stream;
    qsizetype m_position = 0;
    qsizetype m_next = 0;
    quint16 m_id = 0;
    QByteArrayView m_data;
};

} // namespace workbook::xls
