#include "core/FileChecks.h"

#include "core/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace files {

bool exists(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

void removeQuietly(const QString& path) {
    if (!path.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
}

bool inDevelopmentEnvironment() {
    const QString folder = paths::programFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true;
    const QDir programDir(folder);
    if (programDir.exists(QStringLiteral("CMakeCache.txt")))
        return true;
    QDir parent(folder);
    return parent.cdUp() && parent.exists(QStringLiteral("CMakeCache.txt"));
}

} // namespace files
