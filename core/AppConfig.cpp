#include "core/AppConfig.h"

#include "core/SettingsStore.h"

namespace appconfig {

QString homePageAddress() {
    return settings::GetSetting(QStringLiteral("HomePage"),
                                QStringLiteral("https://www.example.org/"));
}

QString supportAddress() {
    return settings::GetSetting(QStringLiteral("SupportAddress"),
                                QStringLiteral("support@example.org"));
}

} // namespace appconfig
