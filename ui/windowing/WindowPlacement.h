#pragma once

class QWidget;

// Where windows go on the screen.
namespace ui {

// Centres a window, frame included, on its screen; a window larger than the screen gets a
// negative position. Where the frame is not known yet (before the first show, or on an X11
// desktop until the window manager has framed the mapped window), the window is centred
// again as soon as its frame becomes known, and while the desktop settles it in the next few
// seconds, unless it is maximized by then.
void centre(QWidget& window);

} // namespace ui
