/*
 * Replaces files by filling a randomly named file beside the target and renaming it over the
 * target as the last step, so the target holds either its old content or the whole new one.
 * openExclusive() draws the names for this and for createExclusive(), and DescriptorOutput carries
 * the data to the descriptor. isDrawnName() and partFileTarget() recognise such names later, so
 * they depend on the same alphabet, length and suffix as the drawing code. Failures of the system
 * calls go through fail() as exceptions.
 */
#include "core/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace core {
namespace {

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

[[noreturn]] void fail(const QString& what, const QString& path, int err) {
    throw std::runtime_error(describeFailure(what, path, err).toStdString());
}

// 26 letters and 10 digits: bounded(36) gives 0 to 35 and so never picks the closing NUL.
// isRandomPart() must accept exactly these characters, so change both together.
const char kRandomAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomLength = 10;

QString randomPart() {
    QString part;
    for (int i = 0; i < kRandomLength; ++i)
        part += QChar(kRandomAlphabet[QRandomGenerator::system()->bounded(36)]);
    return part;
}

bool isRandomPart(QStringView part) {
    if (part.size() != kRandomLength)
        return false;
    for (const QChar c : part) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

const QString kPartPrefix = QStringLiteral(".");
const QString kPartSuffix = QStringLiteral(".part");

// A plain pair without a destructor: whoever receives it has to close fd.
struct OpenedFile {
    int fd = -1;
    QString path;
};

OpenedFile openExclusive(const QString& dir, const QString& prefix, const QString& suffix,
                         mode_t mode) {
    // O_EXCL makes the call fail with EEXIST on any existing name, even a dangling link. Only that
    // case is worth another draw; other errors, such as a missing folder, would come back with
    // each name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = dir + '/' + prefix + randomPart() + suffix;
        const int fd = ::open(native(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0)
            return {fd, path};
        if (errno != EEXIST)
            fail(QStringLiteral("Cannot create a file in"), dir, errno);
    }
    fail(QStringLiteral("Cannot create a file in"), dir, EEXIST);
}

// Puts what it is given into a file descriptor through a buffer of its own, and keeps the
// first failure: a write that did not go through whole is never taken for one that did.
class DescriptorOutput : public QIODevice {
public:
    // The descriptor is only borrowed and stays open. Nothing is written out on destruction, so
    // finish() must be called before the data counts as written.
    explicit DescriptorOutput(int fd) : m_fd(fd) {
        m_pending.reserve(kBufferBytes);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    // Writes out what is still buffered; 0 when everything went through, else the error.
    int finish() {
        drain();
        return m_failure;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 size) override {
        if (m_failure != 0)
            return -1;
        // The buffer stays below 65536 bytes. With 60000 pending, a piece of 10000 would reach the
        // limit: the 60000 go out first, which keeps the order, and then the piece goes directly
        // without being copied.
        if (m_pending.size() + size < kBufferBytes) {
            m_pending.append(data, size);
            return size;
        }
        drain();
        writeOut(data, size);
        return m_failure != 0 ? -1 : size;
    }

private:
    static constexpr qsizetype kBufferBytes = 1 << 16;

    void drain() {
        writeOut(m_pending.constData(), m_pending.size());
        m_pending.clear();
    }

    // write() may take only a part, so the loop goes on with the rest. An interrupted call is
    // repeated; any other error is kept in m_failure, which ends this loop and makes later calls
    // do nothing.
    void writeOut(const char* data, qint64 left) {
        while (left > 0 && m_failure == 0) {
            const ssize_t n = ::write(m_fd, data, size_t(left));
            if (n < 0) {
                if (errno != EINTR)
                    m_failure = errno;
                continue;
            }
            data += n;
            left -= n;
        }
    }

    int m_fd;
    int m_failure = 0;
    QByteArray m_pending;
};

// The process's umask, read without setting it: umask() can only be read by changing it, and
// for that moment a file another thread creates would get no mask at all.
mode_t currentUmask() {
    // The value is octal, hence %o: "0022" gives 18. The blank in the format also matches the tab
    // after the colon.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mode_t(mask);
    }
    // Reached only when /proc is not readable or its status has no such line; the old mask is put
    // back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Only read and write bits ever carry over: a file replaced, or one a link pointed to, must not
// lend its set-user-ID, set-group-ID, sticky or execute bits to the data written. A link is
// replaced by a new file, so its target's mode plays no part.
mode_t modeForTarget(const QString& target, mode_t newMode) {
    // lstat() looks at the link itself, so a link is not a regular file here and falls through to
    // newMode. A regular file with mode 0755 yields 0644.
    struct stat st {};
    if (::lstat(native(target).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 0666;
    // The umask is taken off by hand because the mode is set with fchmod(), which does not apply
    // it: 0666 under a umask of 077 gives 0600.
    return newMode & 0666 & ~currentUmask();
}

} // namespace

QString describeFailure(const QString& what, const QString& path, int err) {
    return QStringLiteral("%1 \"%2\": %3")
        .arg(what, path, QString::fromLocal8Bit(std::strerror(err)));
}

void writeReplacing(const QString& path, const QByteArray& data, mode_t newMode) {
    writeReplacing(
        path, [&](QIODevice& file) { file.write(data); }, newMode);
}

void writeReplacing(const QString& path, const std::function<void(QIODevice&)>& write,
                    mode_t newMode) {
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    // Read before the rename, after which the old file's mode is gone from this path.
    const mode_t mode = modeForTarget(path, newMode);
    // The same folder means the same file system, which rename() needs. Mode 0600 keeps the
    // unfinished content from other users until fchmod() sets the final mode.
    OpenedFile temp =
        openExclusive(dir, kPartPrefix + info.fileName() + QStringLiteral("."), kPartSuffix, 0600);
    try {
        {
            DescriptorOutput file(temp.fd);
            write(file);
            // Errors of the device surface here even if the callback ignored the results of its
            // writes.
            if (const int failure = file.finish(); failure != 0)
                fail(QStringLiteral("Cannot write"), path, failure);
        }
        // The data must be on disk before the rename, or a crash could leave the target's name on
        // an incomplete file.
        if (::fsync(temp.fd) != 0)
            fail(QStringLiteral("Cannot write"), path, errno);
        if (::fchmod(temp.fd, mode) != 0)
            fail(QStringLiteral("Cannot write"), path, errno);
        if (::close(temp.fd) != 0) {
            // After a failed close() the descriptor must not be closed again, since its number may
            // already belong to a file opened by another thread. The -1 tells the handler below to
            // leave it alone.
            temp.fd = -1;
            fail(QStringLiteral("Cannot write"), path, errno);
        }
        temp.fd = -1;
        if (::rename(native(temp.path).constData(), native(path).constData()) != 0)
            fail(QStringLiteral("Cannot write"), path, errno);
    } catch (...) {
        // Covers exceptions of the callback as well as failures above. The target is still
        // untouched here, so removing the temporary file is all the cleanup needed.
        if (temp.fd >= 0)
            ::close(temp.fd);
        ::unlink(native(temp.path).constData());
        throw;
    }
}

bool isDrawnName(const QString& name, const QString& prefix, const QString& suffix) {
    // The exact length comes first: it makes prefix, random part and suffix adjoin without
    // overlap, so mid() hits just the random part.
    return name.size() == prefix.size() + kRandomLength + suffix.size() &&
           name.startsWith(prefix) && name.endsWith(suffix) &&
           isRandomPart(QStringView(name).mid(prefix.size(), kRandomLength));
}

QString partFileTarget(const QString& name) {
    // ".<target>.<random>.part", the target's name at least one character long.
    const qsizetype tail = 1 + kRandomLength + kPartSuffix.size();
    if (name.size() < kPartPrefix.size() + 1 + tail || !name.startsWith(kPartPrefix) ||
        !name.endsWith(kPartSuffix) || name[name.size() - tail] != '.' ||
        !isRandomPart(QStringView(name).mid(name.size() - tail + 1, kRandomLength)))
        return {};
    // The tail is 1 + 10 + 5 = 16 characters. ".a.txt.abcdefghij.part" has 22, so the dot is at 6,
    // the random part at 7, and the 22 - 1 - 16 = 5 characters from 1 on give "a.txt". Dots in the
    // target's name do no harm, as the parts are counted from the end.
    return name.mid(kPartPrefix.size(), name.size() - kPartPrefix.size() - tail);
}

QByteArray readAll(const QString& path) {
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("Cannot read"), path, errno);
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Saved first because close() may overwrite errno.
            const int err = errno;
            ::close(fd);
            fail(QStringLiteral("Cannot read"), path, err);
        }
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    ::close(fd);
    return data;
}

void readFrom(const QString& path, const std::function<void(QIODevice&)>& read) {
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("Cannot read"), path, errno);
    QFile file;
    // From here on the QFile owns the descriptor and closes it even if the callback throws. If
    // open() fails, it is still ours to close, and EIO serves as the error to report.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(QStringLiteral("Cannot read"), path, EIO);
    }
    read(file);
}

void copyReplacing(const QString& source, const QString& target, mode_t newMode) {
    // The source is read whole into memory before any temporary file is made, so an unreadable
    // source leaves nothing behind. Its mode is not carried over.
    writeReplacing(target, readAll(source), newMode);
}

QString createExclusive(const QString& dir, const QString& prefix, const QString& suffix) {
    OpenedFile file = openExclusive(dir, prefix, suffix, 0600);
    ::close(file.fd);
    // The empty file stays on disk and keeps the name taken for the caller.
    return file.path;
}

bool moveNoReplace(const QString& from, const QString& to) {
#ifdef SYS_renameat2
    // The kernel checks and renames in one step, so no file can appear at the new name in between.
    if (::syscall(SYS_renameat2, AT_FDCWD, native(from).constData(), AT_FDCWD,
                  native(to).constData(), 1 /* RENAME_NOREPLACE */) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    // EINVAL and ENOSYS mean that the file system or the kernel lacks this call or flag; only they
    // lead on to the hard link.
    if (errno != EINVAL && errno != ENOSYS)
        fail(QStringLiteral("Cannot move the file to"), to, errno);
#endif
    // File systems without renameat2: a hard link never replaces an existing name either.
    if (::link(native(from).constData(), native(to).constData()) != 0) {
        if (errno == EEXIST)
            return false;
        // Folders end up here too, since link() does not take them.
        fail(QStringLiteral("Cannot move the file to"), to, errno);
    }
    ::unlink(native(from).constData());
    return true;
}

} // namespace core
