#pragma once

#include "workbook/model/SheetModel.h"

#include <QRect>
#include <QSize>

#include <vector>

namespace workbook {

// The maximum digit width of the standard font (Arial 10) at 96 dpi, in pixels.
int maxDigitWidth();
// Pixels of a column width given in characters of the standard font: whole digit widths
// plus 5 px of padding.
int columnWidthPixels(double width);
// Pixels of a row height given in points, at 96 dpi.
int rowHeightPixels(double points);

int columnPixels(const WorksheetData& sheet, int column);
int rowPixels(const WorksheetData& sheet, int row);

// The pixel grid of one area of a sheet: where each of its columns and rows starts.
class SheetGeometry {
public:
    SheetGeometry(const WorksheetData& sheet, const CellRange& area);

    QSize size() const { return {m_x.back(), m_y.back()}; }
    // The rectangle of a cell of the area, relative to the area's top left corner.
    QRect cellRect(int row, int column) const;
    int left(int column) const { return m_x[size_t(column - m_area.first.column)]; }
    int top(int row) const { return m_y[size_t(row - m_area.first.row)]; }
    const CellRange& area() const { return m_area; }

private:
    CellRange m_area;
    std::vector<int> m_x; // one more than the columns: the right end last
    std::vector<int> m_y;
};

// The pixel size of an area as it shows on screen at 100 %.
QSize rangePixelSize(const WorksheetData& sheet, const CellRange& area);

} // namespace workbook
