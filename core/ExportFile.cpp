/*
 * Turns away targets that must not be overwritten, then leaves the writing to
 * core::writeReplacing().
 */
#include "core/ExportFile.h"

#include "core/SafeFile.h"

#include <QFile>

#include <cerrno>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

void writeTarget(const QString& path, const QByteArray& data) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat describes a link itself, so a link passes both checks below and goes on to be
    // replaced. When lstat fails, as for a new name, the checks are skipped.
    if (::lstat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            throw std::runtime_error(
                core::describeFailure(QStringLiteral("Cannot write"), path, EISDIR).toStdString());
        // The permission bits decide, so a file is read-only for the superuser as well.
        if (S_ISREG(st.st_mode) &&
            ((st.st_mode & 0222) == 0 || ::access(native.constData(), W_OK) != 0))
            throw std::runtime_error(QStringLiteral("Cannot write \"%1\": the file is read-only")
                                         .arg(path)
                                         .toStdString());
    }
    core::writeReplacing(path, data);
}

} // namespace core
