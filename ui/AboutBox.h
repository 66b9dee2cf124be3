#pragma once

#include <QString>

// "About Brindlemark": the version, what the program does and where to ask for help.
namespace about {

QString aboutText();
void showAbout();

} // namespace about
