/*
 * Unlinks a file by its encoded name; an empty path does nothing.
 */
#include "shell/Options.h"

#include <QFile>

#include <unistd.h>

namespace Options {

void DeleteFileQuietly(const QString& path) {
    if (!path.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
}

} // namespace Options
