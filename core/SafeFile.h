#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

class QIODevice;

// File primitives that never destroy what is already on disk: every write goes to a
// fresh, exclusively created file first, and only a complete file takes a name.
// Failures throw std::runtime_error with a description meant for the user.
namespace safefile {

// Writes data under path: a temporary file in the same folder, flushed to disk, then
// renamed over the target. A replaced file keeps its permissions; a new one gets newMode.
void writeReplacing(const QString& path, const QByteArray& data, mode_t newMode = 0666);

// The same for data written piece by piece, so a large file need not be held in memory whole:
// `write` is given a device that puts what it receives into the temporary file. The file
// takes the name only if `write` returns normally and everything reached the disk.
void writeReplacing(const QString& path, const std::function<void(QIODevice&)>& write,
                    mode_t newMode = 0666);

// Copies source byte for byte to target in the same all-or-nothing way.
void copyReplacing(const QString& source, const QString& target, mode_t newMode = 0666);

// Creates an empty file with a unique name "<prefix><random><suffix>" in dir, exclusively
// and without following links, mode 0600. Returns its path.
QString createExclusive(const QString& dir, const QString& prefix, const QString& suffix);

// Moves from to to unless to already exists (as a file, a folder or a link). Returns false
// when to exists; throws on other failures.
bool moveNoReplace(const QString& from, const QString& to);

// Reads a whole file; throws when it cannot be read.
QByteArray readAll(const QString& path);
// Opens a file for reading as readAll() does and hands it to `read`, for a file too large to
// hold whole.
void readFrom(const QString& path, const std::function<void(QIODevice&)>& read);

// "<what> "<path>": <system message>", the description used in every failure above.
QString describeFailure(const QString& what, const QString& path, int err);

} // namespace safefile
