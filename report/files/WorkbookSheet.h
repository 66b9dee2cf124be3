#pragma once

#include "report/files/SheetExport.h"

#include <QString>

// The sheet of a saved workbook, such as the working workbook the preview shows, opened in an
// invisible instance of its own so that it prints and exports as a freshly built one does.
namespace report {

// Opens the workbook file in a new instance of the engine and returns its active sheet.
// Throws std::runtime_error (the engine's description) when the file is missing or cannot be
// read.
BuiltSheet openWorkbookSheet(const workbook::Engine& engine, const QString& path);

} // namespace report
