#pragma once

#include <QString>

namespace paths {

// The folder of the program's executable, without a trailing separator.
QString programFolder();
// Tests point the program folder elsewhere; an empty path restores the real one.
void setProgramFolder(const QString& folder);
// The folder set by setProgramFolder, empty when the real one is in use.
QString programFolderOverride();

// The temporary folder: the environment variable named "temp" in any letter case, else
// TMPDIR, else /tmp. Without a trailing separator.
QString temporaryFolder();

} // namespace paths
