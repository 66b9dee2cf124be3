/*
 * Holds a lock file beside the settings store for as long as the object lives, so a second program
 * using the same store is turned away at once.
 */
#include "shell/SingleInstance.h"

#include "shell/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
    const QFileInfo store(settings::storeFilePath());
    // The folder must exist before the lock file can be created in it.
    QDir().mkpath(store.absolutePath());
    m_lock = std::make_unique<QLockFile>(store.absolutePath() + '/' + store.completeBaseName() +
                                         QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
    return m_lock->tryLock(0);
}

QString SingleInstance::alreadyRunningMessage() {
    return QStringLiteral("Brindlemark is already running. Please use the window that is open, "
                          "so that the two do not overwrite each other's telephone list.");
}
