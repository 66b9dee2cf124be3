#pragma once

#include "core/FileIdentity.h"

#include <QString>

namespace core {
struct Services;
} // namespace core
namespace workbook {
class Engine;
} // namespace workbook

// "Save Results To Excel File": asks for a target, asks before replacing a file there, and
// copies the working workbook to it byte for byte, or writes its sheet as PDF when the name
// ends in ".pdf", or the workbook as .xlsx or .ods when the name ends so. An existing file is
// replaced only by a complete copy, so a failed copy leaves it as it was. Every question, message
// and error report goes through the services' dialogs; the PDF file is made from the workbook
// opened in an instance of the engine. Only the file written as the working workbook is saved:
// another file that has taken its name (in a shared temporary folder) is refused with a report, and
// nothing is written.
namespace ui {

void saveResultsToExcelFile(const core::Services& services, const workbook::Engine& engine,
                            const QString& excelFile, const core::Identity& written);

} // namespace ui
