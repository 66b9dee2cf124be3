#include "core/ProgramPaths.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

namespace paths {
namespace {
QString& overriddenFolder() {
    static QString folder;
    return folder;
}

QString withoutTrailingSeparator(QString path) {
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}
} // namespace

QString programFolder() {
    if (!overriddenFolder().isEmpty())
        return overriddenFolder();
    return withoutTrailingSeparator(QCoreApplication::applicationDirPath());
}

void setProgramFolder(const QString& folder) {
    overriddenFolder() = withoutTrailingSeparator(folder);
}

QString programFolderOverride() {
    return overriddenFolder();
}

QString temporaryFolder() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys()) {
        if (name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0 &&
            !env.value(name).isEmpty())
            return withoutTrailingSeparator(env.value(name));
    }
    const QString tmpdir = env.value(QStringLiteral("TMPDIR"));
    return withoutTrailingSeparator(tmpdir.isEmpty() ? QStringLiteral("/tmp") : tmpdir);
}

} // namespace paths
