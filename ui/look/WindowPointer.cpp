/*
 * Decides which cursor a window shows and changes it as the mouse moves over registered child
 * widgets. The setters store a state or an image and then go through applyCursor, the one place
 * here that touches the window's cursor. Registering a widget stores its wanted pointer on it as a
 * dynamic property, which the shared event filter reads back on mouse moves. A cursor file is used
 * twice: its first directory entry is decoded by hand for the hot spot, and its image comes from
 * Qt's "cur" reader.
 */
#include "ui/look/WindowPointer.h"

#include "report/sheet/WindowPorts.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QWidget>
#include <QtEndian>

namespace ui {

namespace {

const char* const kPointerProperty = "_bm_pointerOnMouseMove";

// A cursor file is an icon directory of type 2 whose entries carry the hot spot where an
// icon has its colour planes and depth.
struct CursorHeader {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
};

std::optional<CursorHeader> readCursorHeader(const QByteArray& data) {
    // Six bytes of directory header and one 16-byte entry must be there, or the fixed offsets
    // below would read past the end.
    if (data.size() < 6 + 16)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const quint16 reserved = qFromLittleEndian<quint16>(bytes);
    const quint16 type = qFromLittleEndian<quint16>(bytes + 2);
    const quint16 count = qFromLittleEndian<quint16>(bytes + 4);
    if (reserved != 0 || type != 2 || count == 0)
        return std::nullopt;
    const uchar* entry = bytes + 6;
    CursorHeader header;
    // Each size is one byte, which cannot hold 256, so 0 stands for it: 32 gives 32, 0 gives 256.
    header.width = entry[0] ? entry[0] : 256;
    header.height = entry[1] ? entry[1] : 256;
    header.hotX = qFromLittleEndian<quint16>(entry + 4);
    header.hotY = qFromLittleEndian<quint16>(entry + 6);
    return header;
}

} // namespace

QString WindowPointer::handCursorPath(const QString& programFolder) {
    return programFolder + QStringLiteral("/HAND-M.CUR");
}

std::optional<QCursor> WindowPointer::loadCursorFile(const QString& path) {
    QFile file(path);
    // A cursor is a few kilobytes; anything far larger is not one.
    constexpr qint64 kLargestCursorFile = 4 * 1024 * 1024;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestCursorFile)
        return std::nullopt;
    QByteArray data = file.readAll();
    const std::optional<CursorHeader> header = readCursorHeader(data);
    if (!header)
        return std::nullopt;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "cur");
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // The hot spot comes from the file and may lie outside the image; it is pulled to the nearest
    // pixel, so 40 in an image 32 wide becomes 31.
    const int hotX = qBound(0, header->hotX, image.width() - 1);
    const int hotY = qBound(0, header->hotY, image.height() - 1);
    return QCursor(QPixmap::fromImage(image), hotX, hotY);
}

WindowPointer::WindowPointer(QWidget* window) : QObject(window), m_window(window) {}

bool WindowPointer::loadHandCursor(const QString& programFolder) {
    setMouseIcon(loadCursorFile(handCursorPath(programFolder)));
    return hasMouseIcon();
}

void WindowPointer::setMouseIcon(std::optional<QCursor> icon) {
    m_icon = std::move(icon);
    applyCursor();
}

void WindowPointer::setMousePointer(report::MousePointer pointer) {
    m_pointer = pointer;
    applyCursor();
}

void WindowPointer::setPointerOnMouseMove(QWidget* widget, report::MousePointer pointer) {
    watch(widget, pointer);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        watch(area->viewport(), pointer);
}

void WindowPointer::watch(QWidget* widget, report::MousePointer pointer) {
    widget->setProperty(kPointerProperty, int(pointer));
    widget->setMouseTracking(true);
    // Without this a move the widget ignores would reach its parent, and a button's
    // frame would take the hand away again at once.
    widget->setAttribute(Qt::WA_NoMousePropagation, true);
    // A widget registered again gets the new pointer but still only one filter.
    widget->removeEventFilter(this);
    widget->installEventFilter(this);
}

bool WindowPointer::eventFilter(QObject* watched, QEvent* event) {
    // Mouse moves never end the hourglass; only a call to setMousePointer does.
    if (event->type() == QEvent::MouseMove && m_pointer != report::MousePointer::Hourglass) {
        const QVariant pointer = watched->property(kPointerProperty);
        // Moves inside the same widget stop here, so the cursor is set once per change and not on
        // each move.
        if (pointer.isValid() && pointer.toInt() != int(m_pointer))
            setMousePointer(report::MousePointer(pointer.toInt()));
    }
    return QObject::eventFilter(watched, event);
}

void WindowPointer::applyCursor() {
    // The guarded pointer turns null when the window is destroyed; the state is still stored.
    if (!m_window)
        return;
    switch (m_pointer) {
    case report::MousePointer::Hourglass:
        m_window->setCursor(Qt::WaitCursor);
        break;
    case report::MousePointer::Custom:
        if (m_icon)
            m_window->setCursor(*m_icon);
        else
            m_window->setCursor(Qt::ArrowCursor);
        break;
    default:
        m_window->setCursor(Qt::ArrowCursor);
        break;
    }
}

} // namespace ui
