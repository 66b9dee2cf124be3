#include "tests/support/TestEnvironment.h"

#include "core/SettingsStore.h"

namespace testsupport {

FreshEnvironment::FreshEnvironment() : m_previousSettingsFolder(settings::storeFolder()) {
    settings::setStoreFolder(m_settings.path());
}

FreshEnvironment::~FreshEnvironment() {
    settings::setStoreFolder(m_previousSettingsFolder);
}

QString FreshEnvironment::settingsFile() const {
    return settings::storeFilePath();
}

QString sourcePath(const QString& relative) {
    return qEnvironmentVariable("BRINDLEMARK_SOURCE_DIR") + '/' + relative;
}

} // namespace testsupport
