#pragma once

#include "report/sheet/WindowPorts.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace ui {

// The pointer of one window: the arrow, the hourglass, or the window's own pointer image (the
// hand cursor when one was loaded). Registered child widgets change the state
// when the mouse moves over them, except while the hourglass shows.
class WindowPointer : public QObject {
    Q_OBJECT
public:
    // The hand cursor file beside the program in programFolder.
    static QString handCursorPath(const QString& programFolder);
    // Reads a Windows cursor file: its image and the hot spot stored in it. A missing or
    // unreadable file, or one that is not a cursor, gives no cursor.
    static std::optional<QCursor> loadCursorFile(const QString& path);

    explicit WindowPointer(QWidget* window);

    // Loads the hand cursor from the program folder into the window's pointer image, when
    // the file is there and is a cursor. Returns whether one was loaded.
    bool loadHandCursor(const QString& programFolder);
    void setMouseIcon(std::optional<QCursor> icon);
    bool hasMouseIcon() const { return m_icon.has_value(); }

    void setMousePointer(report::MousePointer pointer);
    report::MousePointer mousePointer() const { return m_pointer; }

    // Moving the mouse over `widget` sets `pointer` (Custom over buttons, Default over backgrounds,
    // frames and grids). For a scroll area its viewport counts as the widget too. The
    // innermost registered widget under the mouse decides.
    void setPointerOnMouseMove(QWidget* widget, report::MousePointer pointer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* widget, report::MousePointer pointer);
    void applyCursor();

    QPointer<QWidget> m_window;
    std::optional<QCursor> m_icon;
    report::MousePointer m_pointer = report::MousePointer::Default;
};

} // namespace ui
