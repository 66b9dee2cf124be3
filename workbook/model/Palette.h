#pragma once

#include <QColor>

namespace workbook {

// The default palette of a workbook: the colours of colour index 1 to 56.
QColor paletteColor(int colorIndex); // an invalid QColor for indices outside 1..56
constexpr int kPaletteSize = 56;

} // namespace workbook
