#pragma once

#include <QSize>

class QMenuBar;
class QWidget;

// A window's menu bar sits above its laid-out client area: the area keeps its laid-out size
// and every control its place in it, and the window grows by the bar's height.
struct MenuBarFrame {
    QMenuBar* menuBar = nullptr;
    QWidget* clientArea = nullptr;
};

// Gives the window a menu bar and a client area of the laid-out size below it; the window's
// controls go into the client area.
MenuBarFrame addMenuBarFrame(QWidget& window, QSize laidOut);
