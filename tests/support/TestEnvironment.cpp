/*
 * Gives a test its own settings store, which can be reopened on the same path, and finds files in
 * the source tree.
 */
#include "tests/support/TestEnvironment.h"

#include "core/SettingsStore.h"

namespace tests {

FreshEnvironment::FreshEnvironment() : m_store(std::make_shared<core::Store>(m_settings.path())) {}

FreshEnvironment::~FreshEnvironment() = default;

QString FreshEnvironment::settingsFile() const {
    return m_store->filePath();
}

// The new store is built before the old one is released; references obtained earlier must not be
// used afterwards.
core::Store& FreshEnvironment::reopenStore() {
    m_store = std::make_shared<core::Store>(m_settings.path());
    return *m_store;
}

QString sourcePath(const QString& relative) {
    // An unset variable reads as empty, leaving a path that starts with a slash.
    return qEnvironmentVariable("BRINDLEMARK_SOURCE_DIR") + '/' + relative;
}

} // namespace tests
