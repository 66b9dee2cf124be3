#pragma once

namespace core {
struct Services;
} // namespace core

// The occasional visit to the maker's page at start-up.
namespace ui {

// Opens the maker's page in the desktop's browser when the draw is 7 (about one start in 100).
// A browser that cannot be started is ignored.
void openAtRandom(const core::Services& services);

} // namespace ui
