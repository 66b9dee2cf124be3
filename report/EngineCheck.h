#pragma once

namespace dialogs {
class DialogSeam;
}
namespace sheet {
class Engine;
} // namespace sheet

// The check that the spreadsheet application can be started.
namespace enginecheck {

// Starts an instance of the engine and lets it go at once; when none can be started the user
// is told so through the seam. Never fails.
void checkEngineAvailable(const sheet::Engine& engine, dialogs::DialogSeam& seam);

} // namespace enginecheck
