#pragma once

#include "ui/preview/PreviewViewer.h"
#include "workbook/render/SnapshotPainter.h"

#include <QPointF>
#include <QRect>
#include <QWidget>

#include <memory>

namespace ui {

// The image box: a framed box inside the viewport that draws the preview picture at the size
// it is told, from the unscaled snapshot and only the rows that reach the exposed part, so no
// bitmap of the scaled image is ever made. Mouse buttons and moves on it are passed on in the
// coordinates of its inner drawing area.
class PreviewImageBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFrame = PreviewViewer::kFrame;

    explicit PreviewImageBox(QWidget* parent);

    // The unscaled source; none, or an empty one, draws nothing.
    void setSnapshot(std::shared_ptr<const workbook::SheetSnapshot> snapshot);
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

    std::unique_ptr<workbook::SnapshotPainter> m_painter;
    QSize m_source;
    QSize m_shown;
};

} // namespace ui
