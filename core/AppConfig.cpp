#include "core/AppConfig.h"

#include "core/SettingsStore.h"

namespace appconfig {

QString homePageAddress(settings::Store& store) {
    return store.getSetting(QStringLiteral("HomePage"), QStringLiteral("https://www.example.org/"));
}

QString supportAddress(settings::Store& store) {
    return store.getSetting(QStringLiteral("SupportAddress"),
                            QStringLiteral("support@example.org"));
}

} // namespace appconfig
