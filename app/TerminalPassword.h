#pragma once

#include <QString>

#include <optional>

// The password for a directory on the command line: from the environment variable
// BRINDLEMARK_PASSWORD, else asked on the terminal with the typing not shown when the standard
// input is one, else none (an anonymous read).
namespace app {

extern const char* const kPasswordVariable;

// `prompt` goes to the standard error. Nothing when there is no password to be had.
std::optional<QString> directoryPassword(const QString& prompt);

} // namespace app
