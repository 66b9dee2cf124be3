#pragma once

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace workbook::xls {

// The texts of a shared string table, given the data of its SST record and of the
// CONTINUE records after it. Characters that run on into the next record start there with
// a fresh option byte; formatting runs and phonetic data are skipped. Throws
// std::runtime_error when the table is shorter than it claims.
std::vector<QString> readSharedStrings(const std::vector<QByteArrayView>& pieces);

class RecordCursor;
// The same for the SST record the cursor is on, taking the CONTINUE records after it; the
// cursor is left on the last of them.
std::vector<QString> readSharedStrings(RecordCursor& cursor);

} // namespace workbook::xls
