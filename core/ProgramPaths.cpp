/*
 * Finds the program's folder through Qt and the temporary folder through the environment, both
 * without trailing slashes.
 */
#include "core/ProgramPaths.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

namespace core {
namespace {
QString withoutTrailingSeparator(QString path) {
    // "/tmp//" becomes "/tmp", while the size check keeps the root folder "/" from becoming empty.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}
} // namespace

QString programFolder() {
    return withoutTrailingSeparator(QCoreApplication::applicationDirPath());
}

QString temporaryFolder() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys()) {
        // A variable that is set but empty is passed over, so another spelling or TMPDIR still
        // gets its turn.
        if (name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0 &&
            !env.value(name).isEmpty())
            return withoutTrailingSeparator(env.value(name));
    }
    const QString tmpdir = env.value(QStringLiteral("TMPDIR"));
    return withoutTrailingSeparator(tmpdir.isEmpty() ? QStringLiteral("/tmp") : tmpdir);
}

} // namespace core
