/*
 * Saves the rows when the desktop session ends or a termination signal arrives. A signal travels
 * as one byte from forwardSignal through a socket pair to the notifier, and readSignal then calls
 * endOnSignal, which notes the request, saves and quits. The sockets belong to the process and
 * stay open, so a later watcher uses the same pair.
 */
#include "ui/windowing/SessionEndWatcher.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ui {

namespace {

int g_signalSockets[2] = {-1, -1};

extern "C" void forwardSignal(int signalNumber) {
    // A signal handler may call only async-signal-safe functions, hence the bare write. errno is
    // put back because the interrupted code may be about to read it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
    errno = saved;
}

bool openSignalSockets() {
    if (g_signalSockets[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0)
        return false;
    ::fcntl(g_signalSockets[0], F_SETFL, O_NONBLOCK);
    ::fcntl(g_signalSockets[1], F_SETFL, O_NONBLOCK);
    return true;
}

} // namespace

SessionEndWatcher::SessionEndWatcher(SaveRows saveRows, QObject* parent)
    : QObject(parent), m_saveRows(std::move(saveRows)) {
#ifndef QT_NO_SESSIONMANAGER
    // The direct connection makes the save finish before the session manager's request returns.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(
            gui, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { commitSessionData(); }, Qt::DirectConnection);
#endif
}

SessionEndWatcher::~SessionEndWatcher() {
    if (m_notifier) {
        // A notifier exists only if watchSignals got as far as installing handlers. Once it is
        // gone nobody reads the sockets, so signals get their default effect back.
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigaction(SIGTERM, &action, nullptr);
        ::sigaction(SIGHUP, &action, nullptr);
    }
}

bool SessionEndWatcher::watchSignals() {
    if (m_notifier)
        return true;
    if (!openSignalSockets())
        return false;
    m_notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionEndWatcher::readSignal);
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGHUP, &action, nullptr) == 0;
}

void SessionEndWatcher::commitSessionData() {
    try {
        m_saveRows();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "The phone list could not be saved: %s\n", failure.what());
    }
}

void SessionEndWatcher::endOnSignal(int signalNumber) {
    // quit() does nothing before the event loop runs, so the flag preserves a request that arrives
    // during loading.
    m_endRequested = true;
    commitSessionData();
    QCoreApplication::quit();
}

void SessionEndWatcher::readSignal() {
    unsigned char byte = 0;
    // The socket does not block, so the loop ends once the waiting bytes are used up.
    while (::read(g_signalSockets[1], &byte, 1) == 1)
        endOnSignal(byte);
}

} // namespace ui
