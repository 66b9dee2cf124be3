#pragma once

#include <QColor>
#include <QString>

class QWidget;

// The classic face colours: windows and some of their controls take the system button face.
namespace ui {

// The system's button-face colour, which windows take instead of their own.
QColor systemFaceColour();

// A widget drawn as a picture box takes part in the face colouring of the skin; mark it so.
void markAsPictureBox(QWidget& widget);
bool isPictureBox(const QWidget& widget);

enum PictureBoxes { WithoutPictureBoxes, WithPictureBoxes };

// The window and its frames (group boxes), labels, check boxes and option buttons take the
// system face colour; picture boxes too when asked. Grids, buttons and the rest keep theirs.
void setFaceBackColours(QWidget& form, PictureBoxes pictureBoxes = WithoutPictureBoxes);

} // namespace ui
