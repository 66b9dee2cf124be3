#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A fresh, empty settings store and program folder for one test. The store is in use until
// it goes out of scope, when the one in use before is restored; the program folder is what
// the test hands to the program (testsupport::quietServices does).
class FreshEnvironment {
public:
    FreshEnvironment();
    ~FreshEnvironment();

    QString settingsFolder() const { return m_settings.path(); }
    QString programFolder() const { return m_program.path(); }
    QString settingsFile() const;

private:
    QString m_previousSettingsFolder;
    QTemporaryDir m_settings;
    QTemporaryDir m_program;
};

// A folder of the source tree (reference data, fixtures).
QString sourcePath(const QString& relative);

} // namespace testsupport
