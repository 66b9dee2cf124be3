/*
 * Redirects the process's temporary folder by changing its environment variables, then puts the
 * old values back.
 */
#include "tests/support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

namespace tests {

TemporaryFolder::TemporaryFolder() {
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Walks a copy of the environment, so variables can be removed on the way. Where names are
    // case-sensitive, both "Temp" and "TEMP" may be set; each is saved under its own spelling.
    for (const QString& name : env.keys()) {
        if (name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0) {
            m_saved.emplace_back(name.toLocal8Bit(), env.value(name).toLocal8Bit());
            qunsetenv(name.toLocal8Bit().constData());
        }
    }
    qputenv("TEMP", QFile::encodeName(m_dir.path()));
}

TemporaryFolder::~TemporaryFolder() {
    // Removed first, so that TEMP stays unset if it was not set before. This runs before m_dir is
    // destroyed and its folder deleted.
    qunsetenv("TEMP");
    for (const auto& [name, value] : m_saved)
        qputenv(name.constData(), value);
}

QStringList TemporaryFolder::entries() const {
    return QDir(m_dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

} // namespace tests
