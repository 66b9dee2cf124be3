/*
 * Puts a menu bar and a client area into a window through a vertical layout without margins; both
 * are children of the window, which deletes them, so the returned struct owns nothing.
 */
#include "ui/windowing/MenuBarFrame.h"

#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>

namespace ui {

MenuBarFrame addMenuBarFrame(QWidget& window, QSize laidOut) {
    MenuBarFrame frame;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    frame.menuBar = new QMenuBar(&window);
    frame.menuBar->setObjectName(QStringLiteral("MenuBar"));
    layout->setMenuBar(frame.menuBar);
    frame.clientArea = new QWidget(&window);
    frame.clientArea->setObjectName(QStringLiteral("ClientArea"));
    frame.clientArea->setMinimumSize(laidOut);
    frame.clientArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(frame.clientArea);
    // Makes the client area's minimum, with the bar's height added, the minimum of the window
    // itself.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    return frame;
}

} // namespace ui
