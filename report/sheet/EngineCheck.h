#pragma once

namespace core {
class DialogSeam;
} // namespace core
namespace workbook {
class Engine;
} // namespace workbook

// The check that the spreadsheet application can be started.
namespace report {

// Starts an instance of the engine and lets it go at once; when none can be started the user
// is told so through the seam. Never fails.
void checkEngineAvailable(const workbook::Engine& engine, core::DialogSeam& seam);

} // namespace report
