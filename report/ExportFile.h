#pragma once

#include <QByteArray>
#include <QString>

// Writing a file the user named: a sheet exported or saved as PDF.
namespace exportfile {

// Writes data under path as a whole: a temporary file in the same folder, then a rename over
// the target, so a failure leaves the old file and no part of the new one. A link at path is
// replaced, never followed. A read-only file or a folder at path is refused, and a new file
// gets the usual permissions. Throws std::runtime_error with a one-line description.
void writeTarget(const QString& path, const QByteArray& data);

} // namespace exportfile
