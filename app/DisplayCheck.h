#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// The windows need a display. Without one Qt ends the program with an abort and a hint about
// reinstalling it; the program says what is missing instead, in one line, and exits with 1.
namespace app {

// The one line to print when the platform Qt would take for the windows (the -platform
// argument, else QT_QPA_PLATFORM, else X11) has no display named in the environment; empty
// when it has one, or needs none (offscreen, vnc, a framebuffer, ...).
QString missingDisplayLine(const QStringList& arguments);

// Held while the windows' application object is made: a display that is named but cannot be
// opened prints one line like missingDisplayLine's and ends the program with status 1. Qt's
// messages meanwhile are held back, and passed on once the display has opened.
class DisplayOpening {
public:
    DisplayOpening();
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;
};

} // namespace app
