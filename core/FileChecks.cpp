/*
 * Wraps single system calls and folder lookups so that a failure becomes a plain answer or is
 * ignored.
 */
#include "core/FileChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace core {

bool exists(const QString& path) {
    struct stat st {};
    // stat follows links, so a link whose target is gone counts as not existing.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

void removeQuietly(const QString& path) {
    if (!path.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
}

bool inDevelopmentEnvironment(const QString& programFolder) {
    if (programFolder.isEmpty() || !QFileInfo(programFolder).isDir())
        return true;
    const QDir programDir(programFolder);
    if (programDir.exists(QStringLiteral("CMakeCache.txt")))
        return true;
    // cdUp() changes the object it is called on, hence a second QDir.
    QDir parent(programFolder);
    return parent.cdUp() && parent.exists(QStringLiteral("CMakeCache.txt"));
}

} // namespace core
