#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QUrl;
class QWidget;

// Window placement, the file test, the occasional visit to the maker's page, the skin.
namespace Main0 {

// Centres a window on its screen; a window larger than the screen gets a negative position.
void CenterForm(QWidget& form);

// Draws a whole number from 1 to 100; tests replace it to force a draw. An empty draw
// restores the real one, seeded from the time of day.
using RandomDraw = std::function<int()>;
void setRandomDrawForTests(RandomDraw draw);
// The real draw for a given seed (the seconds since midnight at start-up).
int DrawFromSeed(std::uint32_t seed);
// Opens an address in the desktop's browser; tests replace it to see what would open. An
// empty opener restores the desktop's own.
using UrlOpener = std::function<bool(const QUrl&)>;
void setUrlOpenerForTests(UrlOpener opener);
// Opens the maker's page in the desktop's browser when the draw is 7 (about one start in 100).
// A browser that cannot be started is ignored.
void OpenHomePageAtRandom();

// The skin file beside the program.
QString skinFilePath();
// Applies the skin file "x/o.cjs" beside the program to the main window, when it is there:
// the window and its frames, labels, check boxes, option buttons and picture boxes take the
// system face colour, then the file is applied as a Qt style sheet. A file that is empty,
// unreadable, binary or does not parse as a style sheet changes nothing.
void ApplySkin(QWidget& form1);

// True when the text parses as a Qt style sheet (and is not blank).
bool IsUsableStyleSheet(const QString& styleSheet);

} // namespace Main0
