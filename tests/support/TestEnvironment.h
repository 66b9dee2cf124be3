#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace core {
class Store;
} // namespace core

namespace tests {

// A fresh, empty settings store and program folder for one test, in temporary folders that
// go with it. The test hands them to the program (testsupport::quietServices does).
class FreshEnvironment {
public:
    FreshEnvironment();
    ~FreshEnvironment();

    QString settingsFolder() const { return m_settings.path(); }
    QString programFolder() const { return m_program.path(); }
    QString settingsFile() const;
    // The store in the settings folder, one for the whole test unless reopened.
    core::Store& store() const { return *m_store; }
    const std::shared_ptr<core::Store>& sharedStore() const { return m_store; }
    // Forgets what the store has read and opens the file again, as the next start does.
    // Services that hold the old store keep it.
    core::Store& reopenStore();

private:
    QTemporaryDir m_settings;
    QTemporaryDir m_program;
    std::shared_ptr<core::Store> m_store;
};

// A folder of the source tree (reference data, fixtures).
QString sourcePath(const QString& relative);

} // namespace tests
