#pragma once

#include "workbook/automation/Operation.h"
#include "workbook/automation/Range.h"

#include <functional>

namespace workbook {

// One edge of a range's borders. A line set on an edge replaces the line the neighbouring
// cell had on the same edge, so the later of two meeting borders is the one that shows.
class Border {
public:
    Border(Range range, int edge);

    int LineStyle() const;
    void SetLineStyle(int style) const; // kLineStyleContinuous or kLineStyleNone
    int ColorIndex() const;
    void SetColorIndex(int index) const; // 1 to 56 or kColorIndexAutomatic

private:
    BorderEdge shown(Operation operation) const;
    void apply(WorksheetData& sheet, const QString& property,
               const std::function<void(BorderEdge&)>& change) const;

    Range m_range;
    int m_edge;
};

} // namespace workbook
