#pragma once

#include <QString>

namespace dialogs {
class DialogSeam;
}

// "About Brindlemark": the version, what the program does and where to ask for help.
namespace about {

QString aboutText();
// Shows the text in a box through the seam.
void showAbout(dialogs::DialogSeam& seam);

} // namespace about
