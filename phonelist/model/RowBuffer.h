#pragma once

#include "phonelist/model/RecordSet.h"

#include <array>
#include <vector>

namespace phonelist {

// The rows of the table copied aside while a row is inserted between two others. Rows and
// columns count from 1; writing a row past the end grows the buffer, reading one that was
// never written or a place outside the rows and columns fails (subscript out of range).
class RowBuffer {
public:
    static constexpr int kColumns = 8;

    explicit RowBuffer(int expectedRows = 0);

    FieldValue at(int row, int column) const;
    void set(int row, int column, const FieldValue& value);
    int rows() const { return int(m_rows.size()); }

private:
    void check(int row, int column, int rowLimit) const;

    std::vector<std::array<FieldValue, kColumns>> m_rows;
};

} // namespace phonelist
