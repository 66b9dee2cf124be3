#pragma once

#include "workbook/model/SheetModel.h"

#include <QFont>

namespace workbook {

// Maps the faces the sheets name to the installed metric-compatible ones ("Century Gothic"
// to "URW Gothic", "Arial" to "Liberation Sans"), so that a sheet measures and draws the same
// everywhere. Safe to call any number of times; Application::create() calls it.
void registerFontSubstitutions();

// The font a cell of that format draws with, sized for 96 dpi.
QFont fontFor(const FontFormat& format);

} // namespace workbook
