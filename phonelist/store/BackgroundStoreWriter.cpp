/*
 * Turns change notices into delayed writes on a worker thread. listChanged starts the timer,
 * startWrite copies the list and launches the thread, and finished, back on this object's thread,
 * joins it and starts the timer again if changes came in meanwhile. A joinable m_worker is the
 * sign that a write is under way, so it has to be joined before another can start. Direct writes
 * first stop the timer and wait for the worker.
 */
#include "phonelist/store/BackgroundStoreWriter.h"

#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"

#include <stdexcept>

namespace phonelist {

BackgroundStoreWriter::BackgroundStoreWriter(phonelist::PhoneList& list,
                                             std::shared_ptr<core::Store> store,
                                             FailureNotice failed, QObject* parent)
    : QObject(parent), m_list(list), m_store(std::move(store)), m_failed(std::move(failed)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &BackgroundStoreWriter::startWrite);
}

BackgroundStoreWriter::~BackgroundStoreWriter() {
    waitForWorker();
}

void BackgroundStoreWriter::listChanged() {
    // A running timer is not restarted, so steady changes cannot put a write off: changes at 0,
    // 100 and 200 ms are written together at 250 ms.
    if (m_worker.joinable())
        m_changedWhileWriting = true;
    else if (!m_timer.isActive())
        m_timer.start();
}

void BackgroundStoreWriter::writeNow() {
    stopBackgroundWrites();
    phonelist::savePhoneList(*m_store, m_list);
}

void BackgroundStoreWriter::writeAtClosing() {
    stopBackgroundWrites();
    phonelist::savePhoneListAtClosing(*m_store, m_list);
}

void BackgroundStoreWriter::stopBackgroundWrites() {
    m_timer.stop();
    // Cleared so that a result still queued from the worker does not start the timer again for
    // changes the direct write covers.
    m_changedWhileWriting = false;
    waitForWorker();
}

void BackgroundStoreWriter::waitForWorker() {
    if (m_worker.joinable())
        m_worker.join();
}

void BackgroundStoreWriter::startWrite() {
    // A store that can never be written was told about at start; closing says it again.
    if (!m_list.hasTable() || !m_store->writable())
        return;
    waitForWorker();
    // Off this thread only the list's order of writes is used; the rows go as the copy.
    m_worker =
        std::thread([this, store = m_store, copy = phonelist::copyPhoneList(*m_store, m_list)] {
            bool succeeded = true;
            QString description;
            try {
                phonelist::writePhoneList(*store, m_list, copy);
            } catch (const std::exception& failure) {
                succeeded = false;
                description = QString::fromUtf8(failure.what());
            }
            // Queued so that finished runs on this object's thread; called directly, it would have
            // the worker join itself.
            QMetaObject::invokeMethod(
                this, [this, succeeded, description] { finished(succeeded, description); },
                Qt::QueuedConnection);
        });
}

void BackgroundStoreWriter::finished(bool succeeded, const QString& description) {
    // A thread that has ended stays joinable until joined, and busy() would go on reporting a
    // write.
    waitForWorker();
    if (succeeded) {
        m_failureSaid = false;
    } else if (!m_failureSaid) {
        m_failureSaid = true;
        if (m_failed)
            m_failed(description);
    }
    if (std::exchange(m_changedWhileWriting, false))
        m_timer.start();
}

} // namespace phonelist
