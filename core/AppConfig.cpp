#include "core/AppConfig.h"

#include "core/SettingsStore.h"

namespace appconfig {

QString homePageAddress(settings::Store& store) {
    return store.GetSetting(QStringLiteral("HomePage"), QStringLiteral("https://www.example.org/"));
}

QString supportAddress(settings::Store& store) {
    return store.GetSetting(QStringLiteral("SupportAddress"),
                            QStringLiteral("support@example.org"));
}

} // namespace appconfig
