/*
 * Builds the About text from the compiled-in version and the store's support address, and shows it
 * in an information box.
 */
#include "ui/main/AboutBox.h"

#include "brindlemark/Version.h"
#include "core/AppConfig.h"
#include "core/Dialogs.h"
#include "core/Services.h"

namespace ui {

QString aboutText(core::Store& store) {
    // Both values go in with one arg call, so a place marker inside the first is not filled by the
    // second.
    return QStringLiteral("Brindlemark %1\r\n\r\nKeeps your organisation's telephone list and "
                          "turns it into a formatted sheet to preview, save, print or export "
                          "as PDF.\r\n\r\nSupport: %2")
        .arg(QStringLiteral(BRINDLEMARK_VERSION), core::supportAddress(store));
}

void showAbout(const core::Services& services) {
    core::messageBox(services.dialogs, aboutText(*services.store), core::Information,
                     QStringLiteral("About Brindlemark"));
}

} // namespace ui
