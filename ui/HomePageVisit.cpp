/*
 * Opens the home page address looked up with the services' store, on a draw of exactly 7.
 */
#include "ui/HomePageVisit.h"

#include "core/AppConfig.h"
#include "core/Services.h"

#include <QUrl>

namespace homepage {

void openAtRandom(const Services& services) {
    if (services.drawPercent() != 7)
        return;
    services.openUrl(QUrl(appconfig::homePageAddress(*services.store)));
}

} // namespace homepage
