/*
 * Looks up two addresses in the settings store, each under a fixed key and with a default handed
 * to getSetting.
 */
#include "core/AppConfig.h"

#include "core/SettingsStore.h"

namespace core {

QString homePageAddress(core::Store& store) {
    return store.getSetting(QStringLiteral("HomePage"), QStringLiteral("https://www.example.org/"));
}

QString supportAddress(core::Store& store) {
    return store.getSetting(QStringLiteral("SupportAddress"),
                            QStringLiteral("support@example.org"));
}

} // namespace core
