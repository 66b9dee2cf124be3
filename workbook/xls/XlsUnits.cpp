/*
 * Converts column widths and row heights to the units of the file and back. Widths go through
 * whole pixels in both directions, so a width that was saved reads back as what that pixel count
 * shows.
 */
#include "workbook/xls/XlsUnits.h"

#include <QString>

#include <cmath>
#include <stdexcept>

namespace workbook::xls {

namespace {
constexpr int kDigitPixels = 7;
constexpr int kPaddingPixels = 5;
constexpr int kNarrowPixels = kDigitPixels + kPaddingPixels; // the pixels of width 1

double toHundredths(double value) {
    return std::round(value * 100.0) / 100.0;
}
} // namespace

// Below width 1 the padding shrinks along with the digit; both branches meet at 12 pixels for
// width 1. Width 10 gives 70 + 5 = 75.
int columnPixels(double width) {
    if (width < 1.0)
        return int(std::trunc(width * kNarrowPixels + 0.5));
    return int(std::trunc(width * kDigitPixels + 0.5)) + kPaddingPixels;
}

quint16 storedColumnWidth(double width) {
    // Written as a negated range so that NaN is refused too.
    if (!(width >= 0.0 && width <= kMaxColumnWidth)) {
        throw std::runtime_error(
            QStringLiteral(
                "The column width %1 cannot be saved: widths run from 0 to 255 characters.")
                .arg(width)
                .toStdString());
    }
    // Width 10 is 75 pixels, stored as 2742; columnWidthFromStored rounds 74.98 back to 75 and
    // returns 10.
    return quint16(std::trunc(double(columnPixels(width)) / kDigitPixels * 256.0));
}

double columnWidthFromStored(quint16 stored) {
    const int pixels = int(std::lround(double(stored) * kDigitPixels / 256.0));
    if (pixels < kNarrowPixels)
        return toHundredths(double(pixels) / kNarrowPixels);
    return toHundredths(double(pixels - kPaddingPixels) / kDigitPixels);
}

quint16 rowHeightTwips(double points) {
    if (!(points >= 0.0 && points <= kMaxRowHeight)) {
        throw std::runtime_error(
            QStringLiteral("The row height %1 cannot be saved: heights run from 0 to 409.5 points.")
                .arg(points)
                .toStdString());
    }
    return quint16(std::lround(points * 20.0));
}

double pointsFromTwips(quint16 twips) {
    return double(twips) / 20.0;
}

} // namespace workbook::xls
