#include "core/SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire(const QString& storeFilePath) {
    const QFileInfo store(storeFilePath);
    QDir().mkpath(store.absolutePath());
    const QString path =
        store.absolutePath() + '/' + store.completeBaseName() + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(path);
    m_lock->setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
    if (m_lock->tryLock(0))
        return true;
    // A crash between creating the lock file and writing its owner into it leaves a file
    // that names nobody; a starting instance fills its own in within moments.
    constexpr qint64 kOwnerlessGraceSeconds = 10;
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->error() == QLockFile::LockFailedError &&
        (!m_lock->getLockInfo(&pid, &host, &application) || pid <= 0) &&
        QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) >
            kOwnerlessGraceSeconds) {
        m_lock->removeStaleLockFile();
        return m_lock->tryLock(0);
    }
    return false;
}

QString SingleInstance::alreadyRunningMessage() {
    return QStringLiteral("Brindlemark is already running. Please use the window that is open, "
                          "so that the two do not overwrite each other's telephone list.");
}
