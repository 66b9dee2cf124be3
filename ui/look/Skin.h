#pragma once

#include <QString>

class QWidget;

// The skin: a style sheet beside the program that the main window takes on at start-up.
namespace ui {

// The skin file beside the program in programFolder.
QString filePath(const QString& programFolder);
// Applies the skin file "x/o.cjs" of programFolder to the main window, when it is there:
// the window and its frames, labels, check boxes, option buttons and picture boxes take the
// system face colour, then the file is applied as a Qt style sheet. A file that is empty,
// unreadable, binary or does not parse as a style sheet changes nothing.
void apply(QWidget& window, const QString& programFolder);

// True when the text parses as a Qt style sheet (and is not blank).
bool isUsableStyleSheet(const QString& styleSheet);

} // namespace ui
