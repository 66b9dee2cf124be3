#pragma once

#include "workbook/xls/BiffRecord.h"

#include <QHash>
#include <QString>

#include <vector>

namespace workbook::xls {

// The workbook's table of cell texts: each distinct text once, cells refer to it by index.
// The table is written as an SST record and CONTINUE records: a text's length and option
// byte always share a record with its first character, a text that runs on into the next
// record starts it with a fresh option byte, and a UTF-16 surrogate pair is never cut.
// The EXTSST record after it indexes every bucket of strings.
class SharedStringTable {
public:
    // The index of text, added at the end when it is new; every call counts one reference.
    quint32 add(const QString& text);

    int uniqueCount() const { return int(m_strings.size()); }
    quint32 referenceCount() const { return m_references; }
    const QString& at(int index) const { return m_strings[size_t(index)]; }
    void reserve(size_t texts);

    // The SST and CONTINUE records, then the EXTSST record, for a table whose SST record
    // starts at streamPosition in the workbook stream.
    std::vector<Record> encode(quint32 streamPosition) const;

private:
    std::vector<QString> m_strings;
    std::vector<bool> m_compressed;    // each text fits in 8-bit characters
    QHash<QString, quint32> m_indices; // index + 1
    quint32 m_references = 0;
};

} // namespace workbook::xls
