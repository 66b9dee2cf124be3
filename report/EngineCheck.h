#pragma once

namespace dialogs {
class DialogSeam;
}

// The check that the spreadsheet application can be started.
namespace enginecheck {

// Starts an instance and lets it go at once; when none can be started the user is told so
// through the seam. Never fails.
void checkEngineAvailable(dialogs::DialogSeam& seam);

} // namespace enginecheck
