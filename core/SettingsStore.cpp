/*
 * Keeps one section of an INI file in memory and replaces the whole file at each write. The first
 * call that needs the contents reads the file, sorting its lines into entries, which can be looked
 * up and changed, and blocks of raw lines, which are only carried along. A save changes the
 * entries under m_entriesLock, then writes a snapshot of them under m_writeLock, so readers do not
 * wait for the disk. A file that is unreadable or a link makes the write throw, while the changed
 * entries stay in memory.
 */
#include "core/SettingsStore.h"

#include "core/IniFormat.h"
#include "core/IniReader.h"
#include "core/IniWriter.h"
#include "core/SafeFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace core {
namespace {

const QString kOrganisation = QStringLiteral("Tarrowin");
const QString kSection = QStringLiteral("Brindlemark");

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QString systemMessage(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// Makes a file owner-only without following a link to it.
void makeOwnerOnly(const QString& path) {
    // The check and the change of mode go through one descriptor, so both concern the same file
    // even if the name changes hands in between.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600)
        ::fchmod(fd, 0600);
    ::close(fd);
}

// Copies an open file to a new file that takes no existing name; false when the name is taken.
bool copyExclusively(int from, const QString& to) {
    const int fd =
        ::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        throw std::runtime_error(
            core::describeFailure(QStringLiteral("Cannot keep the damaged store as"), to, errno)
                .toStdString());
    }
    int failure = 0;
    char buffer[65536];
    ::lseek(from, 0, SEEK_SET);
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                failure = errno;
            break;
        }
        // write() may take less than it is given: if it takes 40000 of 65536 bytes, the next turn
        // starts at buffer + 40000 with 25536 to go. An interrupted call changes neither done nor
        // failure, so it is tried again.
        for (ssize_t done = 0; done < n && failure == 0;) {
            const ssize_t written = ::write(fd, buffer + done, size_t(n - done));
            if (written < 0 && errno != EINTR)
                failure = errno;
            else if (written > 0)
                done += written;
        }
        if (failure != 0)
            break;
    }
    // The copy must be on the disk before writeFile() goes on to replace the damaged original.
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    ::close(fd);
    // A partial copy is removed so that it does not pass for a whole one, and the exception stops
    // writeFile() before it replaces the store.
    if (failure != 0) {
        ::unlink(native(to).constData());
        throw std::runtime_error(
            core::describeFailure(QStringLiteral("Cannot keep the damaged store as"), to, failure)
                .toStdString());
    }
    return true;
}

// The new name reaches the disk with its folder: after a crash the store is the new one.
void syncFolder(const QString& folder) {
    const int fd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// Only the path is worked out here; a missing or damaged file is noticed at the first use.
Store::Store(const QString& folder) {
    const QString base =
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                         : folder;
    m_filePath = base + '/' + kOrganisation + '/' + kSection + QStringLiteral(".ini");
}

Store::~Store() = default;

// Threads that arrive during the first read wait in call_once until it is done, which is why
// read() fills the members without taking m_entriesLock.
void Store::ensureRead() const {
    // Reading fills in what the store holds; after it only writes change that.
    std::call_once(m_readOnce, [this] { const_cast<Store*>(this)->read(); });
}

void Store::read() {
    const QByteArray path = native(m_filePath);
    struct stat st {};
    // lstat() looks at the name itself, so a link is noticed even when its target is gone. A
    // missing file sets no reason: the store starts empty and can be written.
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT)
            m_unreadableReason = systemMessage(errno);
        return;
    }
    // A link is still followed for reading, so its entries are available; the target noted here is
    // what later refuses writes.
    if (S_ISLNK(st.st_mode))
        m_linkTarget = QFileInfo(m_filePath).symLinkTarget();
    // Not blocking: a pipe or a device in the store's place must not hang the start.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A link that points nowhere holds nothing yet.
        if (errno != ENOENT)
            m_unreadableReason = systemMessage(errno);
        return;
    }
    // st described the name until now, perhaps a link; from here it describes what was really
    // opened, so the type tests fit the descriptor that is read.
    if (::fstat(fd, &st) != 0) {
        m_unreadableReason = systemMessage(errno);
    } else if (S_ISDIR(st.st_mode)) {
        m_unreadableReason = QStringLiteral("it is a folder");
    } else if (!S_ISREG(st.st_mode)) {
        m_unreadableReason = QStringLiteral("it is not a file");
    } else {
        readFrom(fd);
    }
    ::close(fd);
    // A read that failed half way has already stored some entries. They are dropped, so that part
    // of the list is not taken for all of it.
    if (!m_unreadableReason.isEmpty()) {
        m_entries.clear();
        m_positions.clear();
        m_blocks.clear();
        m_unreadableLines = 0;
    }
}

// Plain values of the own section go to m_entries; its other lines and everything in other
// sections go to m_blocks as raw bytes. Unreadable lines are counted by the reader and not kept.
void Store::readFrom(int fd) {
    // The block the lines go to, by its place: the list grows as sections are found.
    size_t current = 0;
    bool inBlock = false;
    QString currentSection;
    const auto startBlock = [&](const QString& section, const QByteArray& header) {
        currentSection = section;
        inBlock = true;
        // When the own section turns up again, its lines join the first own block: sections A,
        // own, B, own become the blocks A, own, B. writeFile() relies on there being at most one.
        if (section == kSection) {
            for (size_t i = 0; i < m_blocks.size(); ++i) {
                if (m_blocks[i].own) {
                    current = i;
                    return;
                }
            }
            m_blocks.push_back({true, core::sectionLine(kSection), {}});
        } else {
            m_blocks.push_back({false, header, {}});
        }
        current = m_blocks.size() - 1;
    };
    core::Reader reader([&](const core::Line& line) {
        switch (line.kind) {
        case core::Line::Kind::Unreadable:
            return;
        case core::Line::Kind::Section:
            startBlock(line.section, line.raw.toByteArray());
            return;
        case core::Line::Kind::Entry:
            break;
        }
        // An entry can come before any header, or name a section other than the last header's, and
        // then starts a block itself. With no section name the header stays empty, and writeFile()
        // writes none.
        if (!inBlock || currentSection != line.section)
            startBlock(line.section,
                       line.section.isEmpty() ? QByteArray() : core::sectionLine(line.section));
        Block& block = m_blocks[current];
        // Lines of the own section without a plain value, or with a slash in the key, stay raw:
        // getSetting() does not find them, but they are written back.
        if (!block.own || !line.value || line.key.contains(u'/')) {
            block.lines.append(line.raw.toByteArray());
            return;
        }
        // The last of a key's entries counts, as with the settings library.
        if (const auto found = m_positions.constFind(line.key); found != m_positions.cend()) {
            // The value is replaced but the place of the first entry stays: a=1, b=2, a=3 ends as
            // a=3, b=2.
            m_entries[size_t(*found)].second = *line.value;
        } else {
            m_positions.insert(line.key, qsizetype(m_entries.size()));
            m_entries.emplace_back(line.key, *line.value);
        }
    });
    // A line of the list takes some 35 bytes: room for them all at once.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        // A file of 3500 bytes reserves room for 100 entries. The cap of 1 << 22, or 4194304,
        // limits what a huge file can claim up front; more entries than that still fit, as both
        // containers grow.
        const qsizetype expected = qsizetype(qMin<off_t>(st.st_size / 35, 1 << 22));
        m_positions.reserve(expected);
        m_entries.reserve(size_t(expected));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            m_unreadableReason = systemMessage(errno);
            return;
        }
        if (n == 0)
            break;
        // A piece ends wherever the read does, often inside a line, so the counts are taken only
        // after finish() has closed the last one.
        reader.feed(QByteArrayView(buffer, n));
    }
    reader.finish();
    // An empty file has neither readable nor unreadable lines, so it passes the test below and
    // counts as an empty store.
    m_unreadableLines = reader.unreadableLines();
    // Not one line of it could be read: it is no settings file at all, so leave it as it is.
    if (reader.readableLines() == 0 && reader.unreadableLines() > 0)
        m_unreadableReason = QStringLiteral("it is not a text file");
}

// The default stands in only for a missing key; a key stored with an empty text gives that empty
// text.
QString Store::getSetting(const QString& key, const QString& defaultValue) const {
    ensureRead();
    std::shared_lock lock(m_entriesLock);
    const auto found = m_positions.constFind(key);
    return found == m_positions.cend() ? defaultValue : m_entries[size_t(*found)].second;
}

// The visitor runs with the shared lock held, so it must not save to this store: apply() would
// wait for a lock that its own thread keeps.
void Store::forEachSetting(
    const std::function<void(const QString& key, const QString& value)>& visit) const {
    ensureRead();
    std::shared_lock lock(m_entriesLock);
    for (const auto& [key, value] : m_entries)
        visit(key, value);
}

void Store::saveSetting(const QString& key, const QString& value) {
    saveSettings({{key, value}});
}

QString Store::cannotWriteReason() const {
    if (!m_unreadableReason.isEmpty())
        return QStringLiteral("The settings file \"%1\" cannot be read (%2), so it is left as it "
                              "is and nothing is saved there.")
            .arg(m_filePath, m_unreadableReason);
    // The link is looked for again at each write, since one may have taken the file's place after
    // the read. A link found by the read goes on refusing writes even once it is gone.
    struct stat st {};
    if (!m_linkTarget.isEmpty() ||
        (::lstat(native(m_filePath).constData(), &st) == 0 && S_ISLNK(st.st_mode)))
        return QStringLiteral("The settings file \"%1\" is a symbolic link (to \"%2\"), so "
                              "nothing is saved through it.")
            .arg(m_filePath, QFileInfo(m_filePath).symLinkTarget());
    return QString();
}

// Both containers change under one lock, because m_positions holds indexes into m_entries. With a
// and b stored, saving b and c changes index 1 and appends c at index 2; nothing is ever removed,
// so indexes stay valid.
void Store::apply(const QList<QPair<QString, QString>>& entries) {
    std::unique_lock changing(m_entriesLock);
    for (const auto& [key, value] : entries) {
        if (const auto found = m_positions.constFind(key); found != m_positions.cend()) {
            m_entries[size_t(*found)].second = value;
        } else {
            m_positions.insert(key, qsizetype(m_entries.size()));
            m_entries.emplace_back(key, value);
        }
    }
}

void Store::saveSettings(const QList<QPair<QString, QString>>& entries) {
    ensureRead();
    apply(entries);
    {
        // The flag is cleared before writeFile() takes its snapshot. Entries that come later raise
        // it again and get another write; clearing it afterwards could wipe out their request.
        std::lock_guard writing(m_writeLock);
        // This write takes everything given so far.
        m_writeAgain = false;
        writeFile();
    }
    // What came meanwhile without waiting; its failure is not this write's, and what it did
    // not write goes with the next one.
    try {
        writeWhatWaits();
    } catch (const std::exception&) {
    }
}

void Store::saveSettingsWithoutWaiting(const QList<QPair<QString, QString>>& entries) {
    ensureRead();
    // The entries must be in place before the flag goes up: whoever takes the flag makes its
    // snapshot afterwards and so includes them.
    apply(entries);
    m_writeAgain = true;
    writeWhatWaits();
}

void Store::writeWhatWaits() {
    // Whoever holds the write looks again once it has let go, so nothing given is left behind.
    while (m_writeAgain.load()) {
        // The lock ends with each turn, before the flag is tested again. If B raises the flag
        // while A writes, B fails to get the lock and returns; A lets go, sees the flag and writes
        // B's entries. The exchange lets one thread alone take up a request.
        std::unique_lock writing(m_writeLock, std::try_to_lock);
        if (!writing.owns_lock() || !m_writeAgain.exchange(false))
            return;
        writeFile();
    }
}

// Callers hold m_writeLock, which also guards m_damagedCopy, and must not hold m_entriesLock,
// which is taken here for the snapshot.
void Store::writeFile() {
    if (const QString reason = cannotWriteReason(); !reason.isEmpty())
        throw std::runtime_error(reason.toStdString());
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    // One copy is enough for the life of the store, as the first write replaces the damaged file.
    // If the copy fails, nothing is written and the next save tries again.
    if (m_unreadableLines > 0 && m_damagedCopy.isEmpty())
        keepDamagedCopy();
    // The file is written from a copy of the entries (their texts shared, not copied), so
    // that reading and changing them never waits for the disk.
    std::vector<std::pair<QString, QString>> entries;
    {
        std::shared_lock reading(m_entriesLock);
        entries = m_entries;
    }
    core::writeReplacing(
        m_filePath,
        [this, &entries](QIODevice& file) {
            core::Writer out(file);
            bool ownWritten = false;
            const auto writeOwn = [&] {
                out.section(kSection);
                for (const Block& block : m_blocks)
                    if (block.own)
                        for (const QByteArray& line : block.lines)
                            out.line(line);
                for (const auto& [key, value] : entries)
                    out.entry(key, value);
                ownWritten = true;
            };
            // Walking the blocks in the order they were read keeps other sections in their places.
            // No lock is needed, since m_blocks does not change after the first read. A file
            // without the own section gets it at the end.
            for (const Block& block : m_blocks) {
                if (block.own) {
                    writeOwn();
                    continue;
                }
                if (!block.header.isEmpty())
                    out.sectionLine(block.header);
                for (const QByteArray& line : block.lines)
                    out.line(line);
            }
            if (!ownWritten)
                writeOwn();
        },
        0600);
    makeOwnerOnly(m_filePath);
    syncFolder(QFileInfo(m_filePath).absolutePath());
}

QString Store::damagedCopyPrefix(const QString& storeFile) {
    return storeFile + QStringLiteral(".damaged-");
}

void Store::keepDamagedCopy() {
    const QString first =
        damagedCopyPrefix(m_filePath) + QDate::currentDate().toString(Qt::ISODate);
    // The descriptor stays open while names are tried, so each attempt copies the same file; a
    // link put there since the check makes the open fail.
    const int fd = ::open(native(m_filePath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(
            core::describeFailure(QStringLiteral("Cannot keep the damaged store"), m_filePath,
                                  errno)
                .toStdString());
    try {
        // Never over an earlier copy: the next free name.
        for (int n = 1;; ++n) {
            // With the plain name and "-2" taken, n reaches 3 and the copy ends in "-3". Failures
            // other than a taken name throw, which ends the loop.
            const QString name = n == 1 ? first : first + QStringLiteral("-%1").arg(n);
            if (copyExclusively(fd, name)) {
                m_damagedCopy = name;
                break;
            }
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

qint64 Store::unreadableLines() const {
    ensureRead();
    return m_unreadableLines;
}

QString Store::unreadableReason() const {
    ensureRead();
    return m_unreadableReason;
}

QString Store::linkTarget() const {
    ensureRead();
    return m_linkTarget;
}

// Goes by what the first read found, whereas cannotWriteReason() looks at the file again before a
// write.
bool Store::writable() const {
    ensureRead();
    return m_unreadableReason.isEmpty() && m_linkTarget.isEmpty();
}

// The path is set during a write, so this waits for one in progress. It needs no read first:
// without a write there is no copy.
QString Store::damagedCopyPath() const {
    std::lock_guard writing(m_writeLock);
    return m_damagedCopy;
}

} // namespace core
