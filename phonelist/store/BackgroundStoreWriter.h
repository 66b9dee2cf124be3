#pragma once

#include "phonelist/store/PhoneListStore.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <thread>

namespace phonelist {
class PhoneList;
} // namespace phonelist
namespace core {
class Store;
} // namespace core

namespace phonelist {

// Keeps a store up to date with a phone list's table while the program runs: each change
// of the list is written shortly after, off the main thread, from a copy of the rows taken on
// the main thread, and changes that come faster than that are written together. A write that
// fails is said once (until one succeeds again); the rows stay in memory and the next change
// tries again.
class BackgroundStoreWriter : public QObject {
    Q_OBJECT
public:
    // How long after a change its write starts; later changes within it join that write.
    static constexpr int kDelayMs = 250;

    using FailureNotice = std::function<void(const QString& description)>;
    // The list stays the caller's and must outlive the writer; the store is shared with it.
    BackgroundStoreWriter(phonelist::PhoneList& list, std::shared_ptr<core::Store> store,
                          FailureNotice failed, QObject* parent = nullptr);
    // Waits for a write in progress; a change not yet written is left to writeNow().
    ~BackgroundStoreWriter() override;

    // The list changed.
    void listChanged();
    // Writes the list now, on this thread, after a write in progress; a pending one is
    // superseded. Throws as phonelist::savePhoneList does. Both windows write the list at
    // closing through here.
    void writeNow();
    // The same as the main window closes: the write also keeps the closing's row count.
    void writeAtClosing();
    // A change waits for its write or a write runs.
    bool busy() const { return m_timer.isActive() || m_worker.joinable(); }

private:
    void stopBackgroundWrites();
    void startWrite();
    void finished(bool succeeded, const QString& description);
    void waitForWorker();

    phonelist::PhoneList& m_list;
    std::shared_ptr<core::Store> m_store;
    FailureNotice m_failed;
    QTimer m_timer;
    std::thread m_worker;
    bool m_changedWhileWriting = false;
    bool m_failureSaid = false;
};

} // namespace phonelist
