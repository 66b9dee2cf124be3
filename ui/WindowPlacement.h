#pragma once

class QWidget;

// Where windows go on the screen.
namespace placement {

// Centres a window, frame included, on its screen; a window larger than the screen gets a
// negative position.
void centre(QWidget& window);

} // namespace placement
