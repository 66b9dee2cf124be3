#include "phonelist/model/RowBuffer.h"

#include "phonelist/model/PhoneListTable.h"

#include <stdexcept>

namespace phonelist {

namespace {
const char* const kOutOfRange = "Subscript out of range";
}

RowBuffer::RowBuffer(int expectedRows) {
    m_rows.reserve(std::size_t(qMax(0, expectedRows)));
}

FieldValue RowBuffer::at(int row, int column) const {
    check(row, column, rows());
    return m_rows[std::size_t(row - 1)][std::size_t(column - 1)];
}

void RowBuffer::set(int row, int column, const FieldValue& value) {
    // One row more than the sheet holds is as far as an insert can ever reach.
    check(row, column, qMin(rows() + 1, phonelist::kMaxRows + 1));
    if (row > rows())
        m_rows.resize(std::size_t(row));
    m_rows[std::size_t(row - 1)][std::size_t(column - 1)] = value;
}

void RowBuffer::check(int row, int column, int rowLimit) const {
    if (row < 1 || row > rowLimit || column < 1 || column > kColumns)
        throw std::out_of_range(kOutOfRange);
}

} // namespace phonelist
