/*
 * Builds the text of the About box from the compiled-in version and the configured support
 * address, and shows it as an information message through the dialog seam the caller passes in.
 */
#include "ui/AboutBox.h"

#include "brindlemark/Version.h"
#include "core/AppConfig.h"
#include "core/Dialogs.h"

namespace about {

QString aboutText() {
    return QStringLiteral("Brindlemark %1\r\n\r\nKeeps your organisation's telephone list and "
                          "turns it into a formatted sheet to preview, save, print or export "
                          "as PDF.\r\n\r\nSupport: %2")
        .arg(QStringLiteral(BRINDLEMARK_VERSION), appconfig::supportAddress());
}

void showAbout(dialogs::DialogSeam& seam) {
    dialogs::MsgBox(seam, aboutText(), dialogs::Information, QStringLiteral("About Brindlemark"));
}

} // namespace about
