#pragma once

#include <QSize>

class QMenuBar;
class QWidget;

namespace ui {

// A window's menu bar sits above its laid-out client area: the area opens at its laid-out size
// with every control in its place, and the window is larger by the bar's height. The window
// may grow, and the area with it, but not become smaller than that.
struct MenuBarFrame {
    QMenuBar* menuBar = nullptr;
    QWidget* clientArea = nullptr;
};

// Gives the window a menu bar and a client area of at least the laid-out size below it; the
// window's controls go into the client area.
MenuBarFrame addMenuBarFrame(QWidget& window, QSize laidOut);

} // namespace ui
