/*
 * Compares one percent draw with 7 and on a match opens the address the store yields.
 */
#include "ui/main/HomePageVisit.h"

#include "core/AppConfig.h"
#include "core/Services.h"

#include <QUrl>

namespace ui {

void openAtRandom(const core::Services& services) {
    if (services.drawPercent() != 7)
        return;
    services.openUrl(QUrl(core::homePageAddress(*services.store)));
}

} // namespace ui
