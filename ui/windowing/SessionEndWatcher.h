#pragma once

#include <QObject>

#include <functional>

class QSessionManager;
class QSocketNotifier;

namespace ui {

// Writes the rows when the program is ended from outside: when the desktop session ends,
// and on SIGTERM or SIGHUP, after which the program quits as if its window had closed.
// A signal only wakes the event loop through a socket pair; the work runs there.
class SessionEndWatcher : public QObject {
    Q_OBJECT
public:
    using SaveRows = std::function<void()>;

    explicit SessionEndWatcher(SaveRows saveRows, QObject* parent = nullptr);
    ~SessionEndWatcher() override;

    // Catches SIGTERM and SIGHUP from now on; false when that cannot be set up.
    bool watchSignals();

    // What a session end and a signal do; public so each can be driven directly.
    void commitSessionData();
    void endOnSignal(int signalNumber);
    // A signal asked the program to end. One that came while the window was still loading
    // is acted on by the program once the load is over.
    bool endRequested() const { return m_endRequested; }

private:
    void readSignal();

    SaveRows m_saveRows;
    QSocketNotifier* m_notifier = nullptr;
    bool m_endRequested = false;
};

} // namespace ui
