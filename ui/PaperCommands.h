#pragma once

#include <QString>

namespace dialogs {
class DialogSeam;
}
namespace phonelist {
class PhoneList;
}
namespace sheet {
class Engine;
} // namespace sheet

// The list on paper: printing, PDF files and the sheet's title. Each command asks through the
// seam it is given, and every failure is told in one box there; nothing is left half written.
namespace paper {

// The filter of the PDF save dialogs.
QString pdfFilter();

// "Print..." and "Export PDF..." of the main window: the sheet is built from the list's
// table under the stored title, as "Start Creating Template" builds it, without a preview and
// without a file in the temporary folder. Every sheet is built or opened in an instance of
// the engine.
void printList(dialogs::DialogSeam& seam, const sheet::Engine& engine,
               const phonelist::PhoneList& list);
void exportListPdf(dialogs::DialogSeam& seam, const sheet::Engine& engine,
                   const phonelist::PhoneList& list);

// "Print..." and "Export PDF..." of the preview window: the sheet of the working workbook.
void printWorkbook(dialogs::DialogSeam& seam, const sheet::Engine& engine,
                   const QString& workbookFile);
void exportWorkbookPdf(dialogs::DialogSeam& seam, const sheet::Engine& engine,
                       const QString& workbookFile);

// Writes the working workbook's sheet as a PDF file at target, replacing a file there only
// with a complete one. Throws std::runtime_error with a description.
void saveWorkbookPdf(const sheet::Engine& engine, const QString& workbookFile,
                     const QString& target);

// "Sheet Title...": the stored title in a small dialog, stored again when confirmed.
void editSheetTitle(dialogs::DialogSeam& seam);

} // namespace paper
