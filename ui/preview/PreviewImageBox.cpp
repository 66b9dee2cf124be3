/*
 * Draws the preview picture straight from its snapshot at the current zoom and reports the mouse
 * in picture-area coordinates. The snapshot and the shown size arrive separately, in either order;
 * painting combines them and leaves just the white framed box while either is empty.
 */
#include "ui/preview/PreviewImageBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace ui {

PreviewImageBox::PreviewImageBox(QWidget* parent) : QWidget(parent) {
    // Everything it shows is painted in paintEvent; nothing behind it needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewImageBox::setSnapshot(std::shared_ptr<const workbook::SheetSnapshot> snapshot) {
    m_source = snapshot ? snapshot->size() : QSize();
    // The painter is null exactly when the source size is empty, so the divisions in paintEvent
    // never meet a zero.
    m_painter = m_source.isEmpty()
                    ? nullptr
                    : std::make_unique<workbook::SnapshotPainter>(std::move(snapshot));
    update();
}

void PreviewImageBox::place(const QRect& outer, QSize shown) {
    if (shown != m_shown) {
        m_shown = shown;
        update();
    }
    if (outer != geometry())
        setGeometry(outer);
}

void PreviewImageBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.fillRect(exposed, Qt::white);
    painter.setPen(QColor(128, 128, 128));
    // An outline covers one pixel more than its rectangle's size, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect drawingArea = rect().adjusted(kFrame, kFrame, -kFrame, -kFrame);
    const QRect target = exposed & drawingArea;
    if (m_shown.isEmpty() || !m_painter || target.isEmpty())
        return;
    painter.setClipRect(target);
    painter.translate(drawingArea.topLeft());
    painter.scale(double(m_shown.width()) / m_source.width(),
                  double(m_shown.height()) / m_source.height());
    // The exposed part goes back through the transform into source coordinates: at 200 source
    // pixels shown as 250, 50 exposed pixels ask for 40.
    m_painter->paint(painter, painter.transform().inverted().mapRect(QRectF(target)));
}

QPointF PreviewImageBox::inner(const QPointF& position) const {
    return position - QPointF(kFrame, kFrame);
}

void PreviewImageBox::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(inner(event->position()));
}

void PreviewImageBox::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(inner(event->position()), event->buttons() != Qt::NoButton);
}

void PreviewImageBox::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased();
}

} // namespace ui
