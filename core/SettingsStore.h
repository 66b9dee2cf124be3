#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace core {

// One per-user settings store: the file "Tarrowin/Brindlemark.ini" in a folder, section
// "Brindlemark", text values, in the settings library's INI format so that either reads what
// the other writes. The program reads and writes the file itself: it is read once, line by
// line, at first use, and every write replaces the whole file at once (never a mix of old and
// new), owner-only, under the program's single-instance lock, so no lock file of its own is
// needed. Write failures throw std::runtime_error with a description; what failed to reach the
// file stays in memory and goes with the next write. main() opens the user's store and hands it
// on in its services; tests open one in a folder of their own.
//
// A store that is damaged keeps every line it can read; before its first write the damaged
// file is kept beside it. A store that cannot be read at all, or that is a symbolic link, is
// never written: its rows live in memory only.
class Store {
public:
    // The store in `folder`; without one, in the user's configuration folder.
    explicit Store(const QString& folder = QString());
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    QString getSetting(const QString& key, const QString& defaultValue = QString()) const;
    // Every key of the section with its text, in the file's order: for reading many keys at
    // once without looking each up.
    void forEachSetting(
        const std::function<void(const QString& key, const QString& value)>& visit) const;
    void saveSetting(const QString& key, const QString& value);
    // Several keys in one all-or-nothing write, in the given order. Any thread may write
    // while others read; writes are done one at a time, and callers on several threads keep
    // their order among themselves.
    void saveSettings(const QList<QPair<QString, QString>>& entries);
    // The same for what may wait (the windows' sizes): while another thread writes, the
    // entries are left to it, which writes them once more when it is done, so the caller
    // never waits for that write. Throws when its own write fails.
    void saveSettingsWithoutWaiting(const QList<QPair<QString, QString>>& entries);

    // The file behind the store.
    QString filePath() const { return m_filePath; }

    // What reading the file found. Lines of it that could not be read and were skipped.
    qint64 unreadableLines() const;
    // Why the file cannot be read at all (a folder, no permission, not text); empty when it
    // can be read or is not there yet.
    QString unreadableReason() const;
    // Where the store's symbolic link points; empty when the store is no link.
    QString linkTarget() const;
    // Whether writes can reach the file: it can be read and is no link.
    bool writable() const;
    // Where the damaged file was kept before the first write; empty until then.
    QString damagedCopyPath() const;
    // The name of the copy a damaged store is kept under: "<store>.damaged-<date>".
    static QString damagedCopyPrefix(const QString& storeFile);

private:
    struct Block {
        bool own = false;
        QByteArray header;
        QList<QByteArray> lines;
    };

    void ensureRead() const;
    void read();
    void readFrom(int fd);
    void apply(const QList<QPair<QString, QString>>& entries);
    void writeFile();
    void writeWhatWaits();
    void keepDamagedCopy();
    QString cannotWriteReason() const;

    QString m_filePath;
    mutable std::once_flag m_readOnce;
    // Guards the entries below: shared for reading them, alone for changing them.
    mutable std::shared_mutex m_entriesLock;
    // One write of the file at a time, and whether entries given meanwhile wait for a write.
    mutable std::mutex m_writeLock;
    std::atomic<bool> m_writeAgain = false;
    // The section's entries in the file's order, and where each key stands among them.
    std::vector<std::pair<QString, QString>> m_entries;
    QHash<QString, qsizetype> m_positions;
    // Other sections, and lines of this one that are not plain text, kept as they were read.
    std::vector<Block> m_blocks;
    qint64 m_unreadableLines = 0;
    QString m_unreadableReason;
    QString m_linkTarget;
    QString m_damagedCopy;
};

} // namespace core
