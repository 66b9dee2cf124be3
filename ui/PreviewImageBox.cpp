/*
 * Paints a framed picture at a given size and reports the mouse relative to the area inside the
 * frame. The picture and its shown size arrive through separate calls, and painting combines them
 * into a scale, so either can change without the other.
 */
#include "ui/PreviewImageBox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

PreviewImageBox::PreviewImageBox(QWidget* parent) : QWidget(parent) {
    // Everything it shows is painted in paintEvent; nothing behind it needs drawing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewImageBox::setPicture(const QPicture& picture) {
    m_steps = CulledPicture(picture);
    m_source = picture.isNull() ? QRect() : picture.boundingRect();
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
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    const QRect drawingArea = rect().adjusted(kFrame, kFrame, -kFrame, -kFrame);
    const QRect target = exposed & drawingArea;
    if (m_shown.isEmpty() || m_source.isEmpty() || target.isEmpty())
        return;
    painter.setClipRect(target);
    painter.translate(drawingArea.topLeft());
    // A source 200 wide shown at 300 is scaled by 1.5. The translation after it counts in source
    // units, so a picture whose bounds do not start at 0,0 still begins at the inner corner.
    painter.scale(double(m_shown.width()) / m_source.width(),
                  double(m_shown.height()) / m_source.height());
    painter.translate(-m_source.topLeft());
    // The inverse transform turns the exposed pixels back into source coordinates.
    m_steps.paint(painter, painter.transform().inverted().mapRect(QRectF(target)));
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
