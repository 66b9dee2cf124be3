#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Only one Brindlemark may run per user: two of them would each write their own rows back
// to the same settings store, and the one closed last would silently win.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();

    // Takes the per-user lock beside the settings store file. False while another instance
    // holds it; a lock left behind by a crashed instance is taken over.
    bool acquire(const QString& storeFilePath);

    // The message shown to a second instance before it ends.
    static QString alreadyRunningMessage();

private:
    std::unique_ptr<QLockFile> m_lock;
};
