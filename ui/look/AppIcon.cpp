/*
 * Paints the program's icon in code at seven sizes and hands out one shared QIcon. Measures are
 * fractions of the size, so the drawing keeps its proportions.
 */
#include "ui/look/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace ui {
namespace {

// A small sheet with a dark blue-green header row and banded lines, drawn at each size.
QPixmap drawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal margin = size * 0.08;
    const QRectF page(margin, margin, size - 2 * margin, size - 2 * margin);
    p.setPen(QPen(QColor(0, 51, 102), qMax(1.0, size / 32.0)));
    p.setBrush(Qt::white);
    p.drawRoundedRect(page, size * 0.06, size * 0.06);
    // At size 100 the page is 84 high and a row 14, so the header starts at 22 and the bands at 50
    // and 78.
    const qreal rowHeight = page.height() / 6;
    p.fillRect(QRectF(page.left(), page.top() + rowHeight, page.width(), rowHeight),
               QColor(0, 51, 102));
    for (int i = 3; i < 6; i += 2)
        p.fillRect(QRectF(page.left() + 1, page.top() + i * rowHeight, page.width() - 2, rowHeight),
                   QColor(255, 255, 204));
    return pixmap;
}

} // namespace

QIcon programIcon() {
    // Built on the first call, which must come after the application object exists because pixmaps
    // need it.
    static const QIcon icon = [] {
        QIcon made;
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            made.addPixmap(drawIcon(size));
        return made;
    }();
    return icon;
}

} // namespace ui
