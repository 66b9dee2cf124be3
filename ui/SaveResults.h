#pragma once

#include <QString>

// "Save Results To Excel File": asks for a target, asks before replacing a file there, and
// copies the working workbook to it byte for byte, or writes its sheet as PDF when the name
// ends in ".pdf". An existing file is replaced only by a
// complete copy, so a failed copy leaves it as it was.
namespace preview {

void SaveResultsToExcelFile(const QString& excelFile);

} // namespace preview
