#pragma once

// The check that the spreadsheet application can be started.
namespace enginecheck {

// Starts an instance and lets it go at once; when none can be started the user is told so.
// Never fails.
void checkEngineAvailable();

} // namespace enginecheck
