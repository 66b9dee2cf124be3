#pragma once

#include <QString>

namespace core {
struct Services;
class Store;
} // namespace core

// "About Brindlemark": the version, what the program does and where to ask for help.
namespace ui {

// The text names the support address of the store.
QString aboutText(core::Store& store);
// Shows the text in a box through the services' dialogs.
void showAbout(const core::Services& services);

} // namespace ui
