#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace core {

// Only one Brindlemark may run per user: two of them would each write their own rows back
// to the same settings store, and the one closed last would silently win.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();

    // Takes the per-user lock beside the settings store file. False while another instance
    // holds it, or when the lock cannot be made there; a lock left behind by a crashed
    // instance is taken over.
    bool acquire(const QString& storeFilePath);

    // The message shown to a second instance before it ends.
    static QString alreadyRunningMessage();
    // Why the last acquire() failed, as the message shown before the program ends.
    QString refusal() const { return m_refusal; }

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_refusal;
};

} // namespace core
