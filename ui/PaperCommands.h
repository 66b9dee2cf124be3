#pragma once

#include <QString>

// The list on paper: printing, PDF files and the sheet's title. Each command asks through the
// dialog seam, and every failure is told in one box; nothing is left half written.
namespace paper {

// The filter of the PDF save dialogs.
QString pdfFilter();

// "Print..." and "Export PDF..." of the main window: the sheet is built from the program's
// table under the stored title, as "Start Creating Template" builds it, without a preview and
// without a file in the temporary folder.
void printList();
void exportListPdf();

// "Print..." and "Export PDF..." of the preview window: the sheet of the working workbook.
void printWorkbook(const QString& workbookFile);
void exportWorkbookPdf(const QString& workbookFile);

// Writes the working workbook's sheet as a PDF file at target, replacing a file there only
// with a complete one. Throws std::runtime_error with a description.
void saveWorkbookPdf(const QString& workbookFile, const QString& target);

// "Sheet Title...": the stored title in a small dialog, stored again when confirmed.
void editSheetTitle();

} // namespace paper
