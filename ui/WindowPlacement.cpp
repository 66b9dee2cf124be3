#include "ui/WindowPlacement.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace placement {

namespace {

// The frame the desktop draws round the window, as far as it is known now.
QMargins frameOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// Where centring puts the window's frame on its screen: the window's own size with the frame
// round it, as far as the frame is known now.
QPoint centredPlace(const QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return window.frameGeometry().topLeft();
    const QRect area = screen->geometry();
    const QSize outer = window.size().grownBy(frameOf(window));
    return {area.left() + (area.width() - outer.width()) / 2,
            area.top() + (area.height() - outer.height()) / 2};
}

// Watches a window whose frame is not known until it is, then centres it once more.
class FrameWatch : public QObject {
public:
    static constexpr qint64 kWatchMs = 3000;

    explicit FrameWatch(QWidget& window) : QObject(&window), m_window(window) {
        setObjectName(QStringLiteral("FrameWatch"));
        window.installEventFilter(this);
        if (window.isVisible())
            m_showing.start();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!m_showing.isValid())
                m_showing.start();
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
    void check() {
        if (!m_window.isVisible())
            return;
        if ((m_showing.isValid() && m_showing.elapsed() > kWatchMs) ||
            (m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            finish();
            return;
        }
        if (frameOf(m_window).isNull() || m_window.size().isEmpty())
            return;
        // The desktop may still be settling the window when the frame first shows: centre it
        // again while it is not where centring puts it, a few times at most.
        if (m_window.frameGeometry().topLeft() == centredPlace(m_window))
            return;
        if (++m_moves >= kMaxMoves)
            finish();
        // move() places the frame, now that the platform knows it.
        centre(m_window);
    }

    void finish() {
        m_window.removeEventFilter(this);
        deleteLater();
    }

    static constexpr int kMaxMoves = 3;

    QWidget& m_window;
    QElapsedTimer m_showing;
    int m_moves = 0;
};

} // namespace

void centre(QWidget& form) {
    if (!form.screen() && !QGuiApplication::primaryScreen())
        return;
    // Moving a window not yet shown drops its maximized state; it keeps it, and the centred
    // place is where it goes back to.
    const Qt::WindowStates state = form.windowState();
    form.move(centredPlace(form));
    if (form.windowState() != state)
        form.setWindowState(state);
    if (frameOf(form).isNull() &&
        !form.findChild<QObject*>(QStringLiteral("FrameWatch"), Qt::FindDirectChildrenOnly))
        new FrameWatch(form);
}

} // namespace placement
