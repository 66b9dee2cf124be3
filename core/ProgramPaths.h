#pragma once

#include <QString>

namespace core {

// The folder of the program's executable, without a trailing separator. The program hands
// it on in its services; what looks beside the program looks in the folder it was given.
QString programFolder();

// The temporary folder: the environment variable named "temp" in any letter case, else
// TMPDIR, else /tmp. Without a trailing separator.
QString temporaryFolder();

} // namespace core
