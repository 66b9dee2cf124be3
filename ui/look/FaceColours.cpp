/*
 * Gives a window and selected child widgets the system's button-face colour through their
 * palettes. Picture boxes are recognised by a dynamic property, so markAsPictureBox has to run
 * before setFaceBackColours for the mark to count.
 */
#include "ui/look/FaceColours.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QWidget>

namespace ui {
namespace {

const char* const kPictureBoxProperty = "_bm_pictureBox";

void paintFace(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, systemFaceColour());
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

bool takesFace(const QWidget& widget, PictureBoxes pictureBoxes) {
    if (qobject_cast<const QGroupBox*>(&widget) || qobject_cast<const QCheckBox*>(&widget) ||
        qobject_cast<const QRadioButton*>(&widget))
        return true;
    // A label marked as a picture box follows the caller's choice; a plain label takes the colour
    // either way.
    if (qobject_cast<const QLabel*>(&widget))
        return !isPictureBox(widget) || pictureBoxes == WithPictureBoxes;
    return pictureBoxes == WithPictureBoxes && isPictureBox(widget);
}

} // namespace

QColor systemFaceColour() {
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

void markAsPictureBox(QWidget& widget) {
    widget.setProperty(kPictureBoxProperty, true);
}

bool isPictureBox(const QWidget& widget) {
    // An unmarked widget has no such property, and the invalid value reads as false.
    return widget.property(kPictureBoxProperty).toBool();
}

void setFaceBackColours(QWidget& form, PictureBoxes pictureBoxes) {
    paintFace(form);
    // The search covers nested children too, so controls inside group boxes are reached.
    for (QWidget* child : form.findChildren<QWidget*>()) {
        if (takesFace(*child, pictureBoxes))
            paintFace(*child);
    }
}

} // namespace ui
