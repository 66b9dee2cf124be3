/*
 * Recognises a regular file by its device and inode, so a name can be checked later against the
 * file once written there. identityOf() or holdOpen() takes the identity; requireWritten() and
 * readWritten() compare it with what the path holds now. With holdOpen() the descriptor belongs to
 * a shared pointer inside the identity and is closed when the last copy goes.
 */
#include "core/FileIdentity.h"

#include "core/SafeFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

Identity identityOf(const struct stat& st) {
    // A link, folder, pipe or device gives an unknown identity, which compares unequal even to
    // itself.
    if (!S_ISREG(st.st_mode))
        return {};
    return {st.st_dev, st.st_ino, true, nullptr};
}

// Not blocking on a pipe or a device put in a file's place, and not following a link.
int openWithoutFollowing(const QString& path) {
    return ::open(QFile::encodeName(path).constData(),
                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// Owns one descriptor. Copying is ruled out because two owners would close the same number twice.
struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() { ::close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

[[noreturn]] void failToRead(const QString& path, int err) {
    throw std::runtime_error(
        core::describeFailure(QStringLiteral("Cannot read"), path, err).toStdString());
}

} // namespace

bool operator==(const Identity& a, const Identity& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

Identity identityOf(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return identityOf(st);
}

Identity holdOpen(const QString& path) {
    const int fd = path.isEmpty() ? -1 : openWithoutFollowing(path);
    if (fd < 0)
        return {};
    // The descriptor has an owner from here on, so the early return below closes it as well.
    auto file = std::make_shared<const OpenFile>(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    Identity identity = identityOf(st);
    // For anything but a regular file the pointer stays in this function, and the file is closed
    // on return.
    if (identity.known)
        identity.openFile = std::move(file);
    return identity;
}

ReplacedFile::ReplacedFile(const QString& path)
    : std::runtime_error(QStringLiteral("\"%1\" is no longer the file Brindlemark wrote: another "
                                        "file has taken its place, and it is not used.")
                             .arg(path)
                             .toStdString()) {}

void requireWritten(const QString& path, const Identity& written) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        failToRead(path, errno);
    if (!(identityOf(st) == written))
        throw ReplacedFile(path);
}

QByteArray readWritten(const QString& path, const Identity& written) {
    const int fd = openWithoutFollowing(path);
    if (fd < 0) {
        // With O_NOFOLLOW, open() reports a link in the last place of the path as ELOOP, which
        // means the written file has been replaced.
        if (errno == ELOOP)
            throw ReplacedFile(path);
        failToRead(path, errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(identityOf(st) == written)) {
        ::close(fd);
        throw ReplacedFile(path);
    }
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved first because close() may change errno.
            const int err = errno;
            ::close(fd);
            failToRead(path, err);
        }
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    ::close(fd);
    return data;
}

} // namespace core
