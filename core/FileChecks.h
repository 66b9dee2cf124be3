#pragma once

#include <QString>

// Small file-system questions and chores that must never fail.
namespace core {

// True when the path names something whose modification time can be read.
bool exists(const QString& path);

// Deletes a file, ignoring every failure.
void removeQuietly(const QString& path);

// True when the program in programFolder runs from its build tree (that folder or the folder
// above it holds the build's CMakeCache.txt) rather than as the installed program. True as
// well when the program folder cannot be told.
bool inDevelopmentEnvironment(const QString& programFolder);

} // namespace core
