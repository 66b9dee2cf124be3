/*
 * Range checks for row and column sizes: a value within the limits, both ends included, comes back
 * unchanged, and another throws with the value in its message.
 */
#include "workbook/model/SizeChecks.h"

#include <QString>

#include <stdexcept>

namespace workbook {

double checkedColumnWidth(double width) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(width >= 0.0 && width <= kMaxColumnWidth))
        throw std::runtime_error(
            QStringLiteral(
                "The column width %1 cannot be saved: widths run from 0 to 255 characters.")
                .arg(width)
                .toStdString());
    return width;
}

double checkedRowHeight(double height) {
    if (!(height >= 0.0 && height <= kMaxRowHeight))
        throw std::runtime_error(
            QStringLiteral("The row height %1 cannot be saved: heights run from 0 to 409.5 points.")
                .arg(height)
                .toStdString());
    return height;
}

} // namespace workbook
