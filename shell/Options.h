#pragma once

#include <QString>

class QWidget;

// Window colours, quiet file deletion and the development-run test.
namespace Options {

// The window and its frames, labels and check boxes take the system face colour.
void SetFaceBackColors(QWidget& form);

// Deletes a file, ignoring every failure.
void DeleteFileQuietly(const QString& path);

// True when the program runs as a development build rather than the installed program.
bool InDevelopmentEnvironment();

} // namespace Options
