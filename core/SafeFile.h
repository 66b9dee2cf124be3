#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

class QIODevice;

// File primitives that never destroy what is already on disk: every write goes to a
// fresh, exclusively created file first, and only a complete file takes a name.
// Failures throw std::runtime_error with a description meant for the user.
namespace core {

// Writes data under path: a temporary file in the same folder, flushed to disk, then
// renamed over the target. A replaced regular file keeps its read and write bits and no others;
// a new one, and one written in place of a link (never through it), gets newMode less the
// umask, read and write bits only.
void writeReplacing(const QString& path, const QByteArray& data, mode_t newMode = 0644);

// The same for data written piece by piece, so a large file need not be held in memory whole:
// `write` is given a device that puts what it receives into the temporary file. The file
// takes the name only if `write` returns normally and everything reached the disk.
void writeReplacing(const QString& path, const std::function<void(QIODevice&)>& write,
                    mode_t newMode = 0644);

// Copies source byte for byte to target in the same all-or-nothing way.
void copyReplacing(const QString& source, const QString& target, mode_t newMode = 0644);

// Creates an empty file with a unique name "<prefix><random><suffix>" in dir, exclusively
// and without following links, mode 0600. Returns its path.
QString createExclusive(const QString& dir, const QString& prefix, const QString& suffix);

// Moves from to to unless to already exists (as a file, a folder or a link). Returns false
// when to exists; throws on other failures.
bool moveNoReplace(const QString& from, const QString& to);

// Whether name is one this module draws: prefix, the random part createExclusive() and the
// temporary files of writeReplacing() put in a name, then suffix.
bool isDrawnName(const QString& name, const QString& prefix, const QString& suffix);
// The name of the file that name was the temporary file of, when it is a temporary file
// writeReplacing() makes (".<target>.<random>.part"); else an empty text.
QString partFileTarget(const QString& name);

// Reads a whole file; throws when it cannot be read.
QByteArray readAll(const QString& path);
// Opens a file for reading as readAll() does and hands it to `read`, for a file too large to
// hold whole.
void readFrom(const QString& path, const std::function<void(QIODevice&)>& read);

// "<what> "<path>": <system message>", the description used in every failure above.
QString describeFailure(const QString& what, const QString& path, int err);

} // namespace core
