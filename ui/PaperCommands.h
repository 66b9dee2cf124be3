#pragma once

#include "core/FileIdentity.h"
#include "report/PaperSettings.h"

#include <QString>

struct Services;
namespace phonelist {
class PhoneList;
}
namespace sheet {
class Engine;
} // namespace sheet

// The list on paper: printing, PDF files and the sheet's title. Each command asks through the
// dialogs of the services it is given, and every failure is told in one box there; nothing is
// left half written.
namespace paper {

// The filter of the PDF save dialogs.
QString pdfFilter();

// "Print..." and "Export PDF..." of the main window: the sheet is built from the list's
// table under the title of the services' store, as "Start Creating Template" builds it,
// without a preview and without a file in the temporary folder. Every sheet is built or
// opened in an instance of the engine.
void printList(const Services& services, const sheet::Engine& engine,
               const phonelist::PhoneList& list);
void exportListPdf(const Services& services, const sheet::Engine& engine,
                   const phonelist::PhoneList& list);

// "Print..." and "Export PDF..." of the preview window: the sheet of the working workbook,
// refused when another file has taken the place of the one written.
void printWorkbook(const Services& services, const sheet::Engine& engine,
                   const QString& workbookFile, const files::Identity& written);
void exportWorkbookPdf(const Services& services, const sheet::Engine& engine,
                       const QString& workbookFile, const files::Identity& written);

// Writes the working workbook's sheet as a PDF file at target, replacing a file there only
// with a complete one. Throws std::runtime_error with a description, files::ReplacedFile when
// the workbook is not the file written.
void saveWorkbookPdf(const sheet::Engine& engine, const QString& workbookFile,
                     const files::Identity& written, const QString& target,
                     const paperlayout::PaperSettings& paper = {});

// "Print Preview..." of the main window and of the preview: the pages exactly as they print,
// through Qt's print preview, which prints them too.
void previewList(const Services& services, const sheet::Engine& engine,
                 const phonelist::PhoneList& list);
void previewWorkbook(const Services& services, const sheet::Engine& engine,
                     const QString& workbookFile, const files::Identity& written);

// "Page Setup...": the layout, column widths, paper and orientation, stored when confirmed.
void editPageSetup(const Services& services);

// "Sheet Title...": the title of the services' store in a small dialog, stored again when
// confirmed.
void editSheetTitle(const Services& services);

} // namespace paper
