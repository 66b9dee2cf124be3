#include "core/TemporaryFolderClaim.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

// Removes the entries of the folder open at dirFd that pass the test and are regular files of
// this user; each is looked at without following a link and removed by its name in that folder.
QStringList removeLeftovers(int dirFd, const TemporaryFolderClaim::NameTest& isProgramsFile) {
    QStringList removed;
    const int listFd = ::dup(dirFd);
    if (listFd < 0)
        return removed;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return removed;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!isProgramsFile(name))
            continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            removed << name;
    }
    ::closedir(dir);
    removed.sort();
    return removed;
}

// A shared lock, waiting a little for a start that is clearing the folder: that takes moments.
bool lockShared(int fd) {
    constexpr int kAttempts = 200;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        QThread::msleep(10);
    }
    return false;
}

} // namespace

TemporaryFolderClaim::TemporaryFolderClaim() = default;

TemporaryFolderClaim::~TemporaryFolderClaim() {
    if (m_fd >= 0)
        ::close(m_fd);
}

QString TemporaryFolderClaim::lockFileName() {
    return QStringLiteral(".brindlemark-%1.lock").arg(::geteuid());
}

QStringList TemporaryFolderClaim::claim(const QString& folder, const NameTest& isProgramsFile) {
    if (m_fd >= 0)
        return {};
    const int dirFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return {};
    // Not following a link and not waiting on a pipe planted under the name; a file there that
    // is not this user's own is someone else's, and is neither used nor removed.
    const int fd = ::openat(dirFd, QFile::encodeName(lockFileName()).constData(),
                            O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        if (fd >= 0)
            ::close(fd);
        ::close(dirFd);
        return {};
    }
    QStringList removed;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = removeLeftovers(dirFd, isProgramsFile);
    ::close(dirFd);
    if (!lockShared(fd)) {
        ::close(fd);
        return removed;
    }
    m_fd = fd;
    return removed;
}

} // namespace core
