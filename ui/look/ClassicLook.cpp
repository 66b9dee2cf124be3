/*
 * Converts twips to pixels and gives widgets their shared font, white background and button style.
 */
#include "ui/look/ClassicLook.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <cmath>

namespace ui {

int pixels(double twips) {
    // Halves round away from zero: 100 twips give 7 pixels, and -7.5 give -1.
    return int(std::lround(twips / kTwipsPerPixel));
}

QRect twipsRect(int left, int top, int width, int height) {
    // Each value is rounded on its own, so edges can shift by a pixel: left 8 and width 8 end at
    // 2, although 16 twips alone round to 1.
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}

QFont arialBold(double points) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

void paintWhite(QWidget& widget, std::initializer_list<QPalette::ColorRole> roles) {
    QPalette palette = widget.palette();
    for (QPalette::ColorRole role : roles)
        palette.setColor(role, Qt::white);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

QPushButton* button(const QString& objectName, const QString& caption, QWidget* parent,
                    const QRect& geometry) {
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(objectName);
    made->setGeometry(geometry);
    made->setFont(arialBold(11.25));
    return made;
}

} // namespace ui
