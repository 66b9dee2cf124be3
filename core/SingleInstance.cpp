#include "core/SingleInstance.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace core {

namespace {

// The folder keeps the list too, so a lock that cannot be made there means nothing could be
// saved either: that is what the user must hear, not that another copy runs.
QString cannotLockMessage(const QString& folder, int err) {
    return QStringLiteral("Brindlemark cannot start: it cannot make its lock file in the folder "
                          "\"%1\" (%2). The telephone list is kept in that folder, so it could "
                          "not be saved either. Please make the folder writable for you and "
                          "start Brindlemark again.")
        .arg(folder, QString::fromLocal8Bit(std::strerror(err)));
}

} // namespace

SingleInstance::SingleInstance() = default;

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire(const QString& storeFilePath) {
    const QFileInfo store(storeFilePath);
    const QString folder = store.absolutePath();
    QDir().mkpath(folder);
    const QString path = folder + '/' + store.completeBaseName() + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(path);
    m_lock->setStaleLockTime(0); // only a dead owner makes a lock stale, never its age
    m_refusal.clear();
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() != QLockFile::LockFailedError) {
        const int err = ::access(QFile::encodeName(folder).constData(), W_OK) == 0 ? EIO : errno;
        m_refusal = cannotLockMessage(folder, err);
        return false;
    }
    m_refusal = alreadyRunningMessage();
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
        if (m_lock->tryLock(0)) {
            m_refusal.clear();
            return true;
        }
    }
    return false;
}

QString SingleInstance::alreadyRunningMessage() {
    return QStringLiteral("Brindlemark is already running. Please use the window that is open, "
                          "so that the two do not overwrite each other's telephone list.");
}

} // namespace core
