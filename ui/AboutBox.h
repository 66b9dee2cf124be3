#pragma once

#include <QString>

struct Services;
namespace settings {
class Store;
}

// "About Brindlemark": the version, what the program does and where to ask for help.
namespace about {

// The text names the support address of the store.
QString aboutText(settings::Store& store);
// Shows the text in a box through the services' dialogs.
void showAbout(const Services& services);

} // namespace about
