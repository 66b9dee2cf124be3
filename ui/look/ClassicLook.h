#pragma once

#include <QFont>
#include <QPalette>
#include <QRect>

#include <initializer_list>

class QPushButton;
class QString;
class QWidget;

// The classic look the windows were laid out in: geometry in twips, bold Arial, white faces.
namespace ui {

constexpr int kTwipsPerPixel = 15;

// Twips to whole pixels, rounded.
int pixels(double twips);
QRect twipsRect(int left, int top, int width, int height);

QFont arialBold(double points);

// Fills the given colour roles of the widget's palette with white and has it paint them.
void paintWhite(QWidget& widget,
                std::initializer_list<QPalette::ColorRole> roles = {QPalette::Window});

// A push button with its object name, caption, place and the buttons' bold 11.25 pt font.
QPushButton* button(const QString& objectName, const QString& caption, QWidget* parent,
                    const QRect& geometry);

} // namespace ui
