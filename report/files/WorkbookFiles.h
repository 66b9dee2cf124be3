#pragma once

#include "workbook/model/SheetModel.h"

#include <QByteArray>
#include <QString>

// A workbook written under a name the user chose, in the format its extension names.
namespace report {

enum class Format { Xls, Xlsx, Ods, Unknown };

// By the name's extension, in any letter case.
Format formatOf(const QString& file);

// The save dialog's entries for the newer formats, in the dialog seam's "name|pattern|" form.
QString newerFormatFilters();

// Writes the workbook under file as one whole file in the format its name ends in (.xls,
// .xlsx or .ods), as exportfile::writeTarget writes: a link is replaced, never followed, a
// read-only file refused, and a failure leaves the old file and nothing else. Throws
// std::runtime_error with a one-line description, also for another extension.
void writeWorkbookFile(const workbook::WorkbookData& workbook, const QString& file);

// The same for the bytes of a saved .xls workbook, such as the working workbook of the
// preview, read back first; `source` names it in the error.
void convertWorkbook(const QByteArray& xlsBytes, const QString& source, const QString& file);

} // namespace report
