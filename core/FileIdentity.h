#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <sys/types.h>

// Telling the file the program wrote from another that has taken its name since: in a folder
// that others may write to, a name can come to stand for someone else's file.
namespace core {

// A file as the system tells it apart: its device and inode. An unknown identity matches no
// file, so a file the program never wrote is never taken for one it did.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool known = false;
    // Set by holdOpen(): the file open for as long as this or a copy lives.
    std::shared_ptr<const void> openFile;
};

bool operator==(const Identity& a, const Identity& b);

// The regular file at path, without following a link; unknown when there is none.
Identity identityOf(const QString& path);
// The same, with the file kept open while the identity (or a copy of it) lives: a removed
// file's inode number passes to the next file made, but not while the file is still open, so
// no file made later can pass for this one.
Identity holdOpen(const QString& path);

// Thrown when the file at a path is not the one written there.
class ReplacedFile : public std::runtime_error {
public:
    explicit ReplacedFile(const QString& path);
};

// Throws ReplacedFile unless the file at path is the one written (it is not a link and has the
// same device and inode); throws std::runtime_error naming the path when nothing is there.
void requireWritten(const QString& path, const Identity& written);

// Reads the whole file at path if it is the one written. The check is made on the opened file
// itself, so no file put there after the check is read instead.
QByteArray readWritten(const QString& path, const Identity& written);

} // namespace core
