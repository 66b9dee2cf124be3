#pragma once

#include "workbook/automation/Range.h"

namespace workbook {

// The fill of a range: a solid colour from the palette, or none.
class Interior {
public:
    explicit Interior(Range range);

    int ColorIndex() const;              // 1 to 56, or kColorIndexNone
    void SetColorIndex(int index) const; // 1 to 56; kColorIndexNone or automatic remove it

private:
    Range m_range;
};

} // namespace workbook
