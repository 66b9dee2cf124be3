#pragma once

#include "ui/CulledPicture.h"
#include "ui/PreviewViewer.h"

#include <QPicture>
#include <QPointF>
#include <QRect>
#include <QWidget>

// The image box: a framed box inside the viewport that draws the preview picture at the size
// it is told, from the unscaled recording and only the steps that reach the exposed part, so
// no bitmap of the scaled image is ever made. Mouse buttons and moves on it are passed on in the
// coordinates of its inner drawing area.
class PreviewImageBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrame = PreviewViewer::kFrame;

    explicit PreviewImageBox(QWidget* parent);

    // The unscaled source; a null picture draws nothing.
    void setPicture(const QPicture& picture);
    // The box's outer rectangle within its parent, and the size at which the picture is
    // drawn at its inner top-left corner (empty: nothing).
    void place(const QRect& outer, QSize shown);

signals:
    void mousePressed(QPointF position);
    void mouseMoved(QPointF position, bool anyButtonDown);
    void mouseReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF inner(const QPointF& position) const;

    CulledPicture m_steps;
    QRect m_source;
    QSize m_shown;
};
