#pragma once

#include <QIcon>

namespace ui {

// The program's icon, shown by the main window, the preview window and the window list.
QIcon programIcon();

} // namespace ui
