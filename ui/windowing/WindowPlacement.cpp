#include "ui/windowing/WindowPlacement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

// The frame the desktop draws round the window, as far as it is known now. It is asked of
// the platform each time: the widget keeps the frame it saw last, which under X11 may be one
// read while the window manager was still framing the window. A frame smaller than the
// window, as the platform may report it in that moment, is not known yet.
QMargins frameOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return {};
    return frame;
}

// Where the window's frame is now.
QPoint framePlace(const QWidget& window) {
    const QMargins frame = frameOf(window);
    return window.geometry().topLeft() - QPoint(frame.left(), frame.top());
}

// Where centring puts the window's frame on its screen: the window's own size with the frame
// round it, as far as the frame is known now.
QPoint centredPlace(const QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return framePlace(window);
    const QRect area = screen->geometry();
    const QSize outer = window.size().grownBy(frameOf(window));
    return {area.left() + (area.width() - outer.width()) / 2,
            area.top() + (area.height() - outer.height()) / 2};
}

// Watches a window whose frame is not known until it is, then centres it once more. The
// frame may become known with no event reaching the widget (the window manager reparents the
// window and announces the frame's extents, the client's place unchanged), so the watch also
// looks at a steady beat while it lasts.
class FrameWatch : public QObject {
public:
    // How long the desktop may go on settling the window once its frame is known, and how long
    // the watch waits for a frame at all.
    static constexpr qint64 kSettleMs = 3000;
    static constexpr qint64 kFrameWaitMs = 10000;
    static constexpr int kBeatMs = 50;

    explicit FrameWatch(QWidget& window) : QObject(&window), m_window(window) {
        setObjectName(QStringLiteral("FrameWatch"));
        window.installEventFilter(this);
        m_beat.setInterval(kBeatMs);
        connect(&m_beat, &QTimer::timeout, this, &FrameWatch::check);
        if (window.isVisible())
            startWatching();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            startWatching();
            check();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::WindowStateChange:
        case QEvent::Paint:
            check();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void startWatching() {
        if (m_showing.isValid())
            return;
        m_showing.start();
        m_beat.start();
    }

    void check() {
        if (!m_window.isVisible())
            return;
        if ((m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) ||
            (m_framed.isValid() && m_framed.elapsed() > kSettleMs) ||
            (m_showing.isValid() && m_showing.elapsed() > kFrameWaitMs)) {
            finish();
            return;
        }
        if (frameOf(m_window).isNull() || m_window.size().isEmpty())
            return;
        if (!m_framed.isValid())
            m_framed.start();
        // The desktop may still be settling the window when the frame first shows: centre it
        // again while it is not where centring puts it, a few times at most.
        if (framePlace(m_window) == centredPlace(m_window))
            return;
        if (++m_moves >= kMaxMoves)
            finish();
        centre(m_window);
    }

    void finish() {
        m_beat.stop();
        m_window.removeEventFilter(this);
        deleteLater();
    }

    static constexpr int kMaxMoves = 3;

    QWidget& m_window;
    QTimer m_beat;
    QElapsedTimer m_showing;
    QElapsedTimer m_framed;
    int m_moves = 0;
};

} // namespace

void centre(QWidget& form) {
    if (!form.screen() && !QGuiApplication::primaryScreen())
        return;
    // Moving a window not yet shown drops its maximized state; it keeps it, and the centred
    // place is where it goes back to.
    const Qt::WindowStates state = form.windowState();
    // The window is placed by its client area, from the frame as the platform knows it now:
    // QWidget::move() would go by the frame the widget saw last.
    const QMargins frame = frameOf(form);
    form.setGeometry(QRect(centredPlace(form) + QPoint(frame.left(), frame.top()), form.size()));
    if (form.windowState() != state)
        form.setWindowState(state);
    if (frameOf(form).isNull() &&
        !form.findChild<QObject*>(QStringLiteral("FrameWatch"), Qt::FindDirectChildrenOnly))
        new FrameWatch(form);
}

} // namespace ui
