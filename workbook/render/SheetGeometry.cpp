/*
 * Converts column widths in characters and row heights in points to whole pixels at 96 dpi. A
 * geometry adds these up once into running edges for an area, from which cell rectangles are read.
 * Rounding happens per column and row, so neighbouring cells share exact edges.
 */
#include "workbook/render/SheetGeometry.h"

#include "workbook/render/Fonts.h"

#include <QFontMetricsF>

#include <cmath>

namespace workbook {

int maxDigitWidth() {
    // Measured once, on the first call, which needs a running GUI application for its fonts.
    static const int width = [] {
        const QFontMetricsF metrics(fontFor(FontFormat{}));
        double widest = 0;
        for (char digit = '0'; digit <= '9'; ++digit)
            widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(digit)));
        return int(std::floor(widest + 0.5));
    }();
    return width;
}

int columnWidthPixels(double width) {
    if (width <= 0)
        return 0;
    const int digit = maxDigitWidth();
    // With 7 pixel digits, 0.5 gives 6 pixels and 8.43 gives 59 + 5 = 64.
    if (width < 1)
        return int(width * (digit + 5) + 0.5);
    return int(width * digit + 0.5) + 5;
}

int rowHeightPixels(double points) {
    return points <= 0 ? 0 : int(std::lround(points * 96.0 / 72.0));
}

int columnPixels(const WorksheetData& sheet, int column) {
    const auto it = sheet.columns.find(column);
    // A width of 0 counts as the column's own and hides it; a negative one means the default.
    const bool own = it != sheet.columns.end() && it->second.width >= 0;
    return columnWidthPixels(own ? it->second.width : sheet.defaultColumnWidth);
}

int rowPixels(const WorksheetData& sheet, int row) {
    const auto it = sheet.rows.find(row);
    const bool own = it != sheet.rows.end() && it->second.height >= 0;
    return rowHeightPixels(own ? it->second.height : sheet.defaultRowHeight);
}

SheetGeometry::SheetGeometry(const WorksheetData& sheet, const CellRange& area) : m_area(area) {
    // One more edge than columns: three of 64 pixels give 0, 64, 128, 192.
    m_x.reserve(size_t(area.last.column - area.first.column + 2));
    m_x.push_back(0);
    for (int column = area.first.column; column <= area.last.column; ++column)
        m_x.push_back(m_x.back() + columnPixels(sheet, column));
    m_y.reserve(size_t(area.last.row - area.first.row + 2));
    m_y.push_back(0);
    for (int row = area.first.row; row <= area.last.row; ++row)
        m_y.push_back(m_y.back() + rowPixels(sheet, row));
}

// The cell must lie inside the area, as the indexes are unchecked. Positions count from the area's
// top left corner.
QRect SheetGeometry::cellRect(int row, int column) const {
    const size_t c = size_t(column - m_area.first.column);
    const size_t r = size_t(row - m_area.first.row);
    return QRect(m_x[c], m_y[r], m_x[c + 1] - m_x[c], m_y[r + 1] - m_y[r]);
}

QSize rangePixelSize(const WorksheetData& sheet, const CellRange& area) {
    return SheetGeometry(sheet, area).size();
}

} // namespace workbook
