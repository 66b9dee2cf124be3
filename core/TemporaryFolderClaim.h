#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace core {

// A running program's hold on its temporary folder, and the clearing of what a killed one left
// there (a working workbook, a picture file, a half-written file: the whole phone list).
//
// Each running program holds a shared lock (flock) on a lock file of its user's in the folder,
// ".brindlemark-<uid>.lock", from its start to its end; the system drops the lock of a program
// that dies, however it dies. A start that can take that lock exclusively knows that no other
// program of the user is running on the folder, so every file there of the program's names is
// a leftover: it removes them, then holds the lock shared like the others. While another
// program runs, nothing is removed. Only regular files of this user whose names the given test
// accepts are removed; links, folders and other users' files stay.
class TemporaryFolderClaim {
public:
    using NameTest = std::function<bool(const QString& name)>;

    TemporaryFolderClaim();
    ~TemporaryFolderClaim();
    TemporaryFolderClaim(const TemporaryFolderClaim&) = delete;
    TemporaryFolderClaim& operator=(const TemporaryFolderClaim&) = delete;

    // Holds the folder for as long as this lives, after removing the leftovers when no other
    // program holds it. Returns the names removed. Never fails: a folder that is missing or not
    // writable, or a lock file that is not this user's own, removes nothing and holds nothing.
    QStringList claim(const QString& folder, const NameTest& isProgramsFile);

    bool holds() const { return m_fd >= 0; }

    // The lock file's name in the folder.
    static QString lockFileName();

private:
    int m_fd = -1;
};

} // namespace core
