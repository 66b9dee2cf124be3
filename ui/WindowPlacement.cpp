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
        if (frameOf(m_window).isNull())
            return;
        finish();
        // move() places the frame, now that the platform knows it.
        centre(m_window);
    }

    void finish() {
        m_window.removeEventFilter(this);
        deleteLater();
    }

    QWidget& m_window;
    QElapsedTimer m_showing;
};

} // namespace

void centre(QWidget& form) {
    QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = form.frameGeometry().size();
    // Moving a window not yet shown drops its maximized state; it keeps it, and the centred
    // place is where it goes back to.
    const Qt::WindowStates state = form.windowState();
    form.move(area.left() + (area.width() - outer.width()) / 2,
              area.top() + (area.height() - outer.height()) / 2);
    if (form.windowState() != state)
        form.setWindowState(state);
    if (frameOf(form).isNull() &&
        !form.findChild<QObject*>(QStringLiteral("FrameWatch"), Qt::FindDirectChildrenOnly))
        new FrameWatch(form);
}

} // namespace placement
