#include "tests/support/TestEnvironment.h"

#include "core/ProgramPaths.h"
#include "core/SettingsStore.h"

namespace testsupport {

FreshEnvironment::FreshEnvironment()
    : m_previousSettingsFolder(settings::storeFolder()),
      m_previousProgramFolder(paths::programFolderOverride()) {
    settings::setStoreFolder(m_settings.path());
    paths::setProgramFolder(m_program.path());
}

FreshEnvironment::~FreshEnvironment() {
    settings::setStoreFolder(m_previousSettingsFolder);
    paths::setProgramFolder(m_previousProgramFolder);
}

QString FreshEnvironment::settingsFile() const {
    return settings::storeFilePath();
}

QString sourcePath(const QString& relative) {
    return qEnvironmentVariable("BRINDLEMARK_SOURCE_DIR") + '/' + relative;
}

} // namespace testsupport
