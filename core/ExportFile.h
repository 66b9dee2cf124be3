#pragma once

#include <QByteArray>
#include <QString>

// Writing a file the user named: a sheet exported or saved as PDF.
namespace core {

// Writes data under path as a whole: a temporary file in the same folder, then a rename over
// the target, so a failure leaves the old file and no part of the new one. A link at path is
// replaced by a new file, never followed: its target is neither opened nor changed. A read-only
// file or a folder at path is refused. A new file gets 0644 less the umask, a replaced one
// keeps its read and write bits only. Throws std::runtime_error with a one-line description.
void writeTarget(const QString& path, const QByteArray& data);

} // namespace core
