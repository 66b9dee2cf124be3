#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QUrl;

// The occasional visit to the maker's page at start-up.
namespace homepage {

// Draws a whole number from 1 to 100; tests replace it to force a draw. An empty draw
// restores the real one, seeded from the time of day.
using RandomDraw = std::function<int()>;
void setRandomDrawForTests(RandomDraw draw);
// The real draw for a given seed (the seconds since midnight at start-up).
int drawFromSeed(std::uint32_t seed);
// Opens an address in the desktop's browser; tests replace it to see what would open. An
// empty opener restores the desktop's own.
using UrlOpener = std::function<bool(const QUrl&)>;
void setUrlOpenerForTests(UrlOpener opener);
// Opens the maker's page in the desktop's browser when the draw is 7 (about one start in 100).
// A browser that cannot be started is ignored.
void openAtRandom();

} // namespace homepage
