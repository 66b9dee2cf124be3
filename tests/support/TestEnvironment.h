#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A fresh, empty settings store and program folder for one test; the ones in use before
// are restored when it goes out of scope.
class FreshEnvironment {
public:
    FreshEnvironment();
    ~FreshEnvironment();

    QString settingsFolder() const { return m_settings.path(); }
    QString programFolder() const { return m_program.path(); }
    QString settingsFile() const;

private:
    QString m_previousSettingsFolder;
    QString m_previousProgramFolder;
    QTemporaryDir m_settings;
    QTemporaryDir m_program;
};

// A folder of the source tree (reference data, fixtures).
QString sourcePath(const QString& relative);

} // namespace testsupport
