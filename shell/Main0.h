#pragma once

#include <QString>

#include <functional>

class QWidget;

// Window placement, the file test, the occasional visit to the maker's page, the skin.
namespace Main0 {

// Centres a window on its screen; a window larger than the screen gets a negative position.
void CenterForm(QWidget& form);

// True when the path names something whose modification time can be read.
bool FileExists(const QString& path);

// Draws a whole number from 1 to 100; tests replace it to force a draw.
using RandomDraw = std::function<int()>;
void setRandomDrawForTests(RandomDraw draw);
// Opens the maker's page in the desktop's browser when the draw is 7 (about one start in 100).
void OpenHomePageAtRandom();

// Applies the skin file "x/o.cjs" beside the program to the main window, when it is there.
void ApplySkin(QWidget& form1);

} // namespace Main0
