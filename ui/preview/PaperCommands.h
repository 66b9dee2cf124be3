#pragma once

#include "core/FileIdentity.h"
#include "report/paper/PaperSettings.h"

#include <QString>

namespace core {
struct Services;
} // namespace core
namespace phonelist {
class PhoneList;
} // namespace phonelist
namespace workbook {
class Engine;
} // namespace workbook

// The list on paper: printing, PDF files and the sheet's title. Each command asks through the
// dialogs of the services it is given, and every failure is told in one box there; nothing is
// left half written.
namespace ui {

// The filter of the PDF save dialogs.
QString pdfFilter();

// "Print..." and "Export PDF..." of the main window: the sheet is built from the list's
// table under the title of the services' store, as "Start Creating Template" builds it,
// without a preview and without a file in the temporary folder. Every sheet is built or
// opened in an instance of the engine.
void printList(const core::Services& services, const workbook::Engine& engine,
               const phonelist::PhoneList& list);
void exportListPdf(const core::Services& services, const workbook::Engine& engine,
                   const phonelist::PhoneList& list);

// "Print..." and "Export PDF..." of the preview window: the sheet of the working workbook,
// refused when another file has taken the place of the one written.
void printWorkbook(const core::Services& services, const workbook::Engine& engine,
                   const QString& workbookFile, const core::Identity& written);
void exportWorkbookPdf(const core::Services& services, const workbook::Engine& engine,
                       const QString& workbookFile, const core::Identity& written);

// Writes the working workbook's sheet as a PDF file at target, replacing a file there only
// with a complete one. Throws std::runtime_error with a description, files::ReplacedFile when
// the workbook is not the file written.
void saveWorkbookPdf(const workbook::Engine& engine, const QString& workbookFile,
                     const core::Identity& written, const QString& target,
                     const report::PaperSettings& paper = {});

// "Print Preview..." of the main window and of the preview: the pages exactly as they print,
// through Qt's print preview, which prints them too.
void previewList(const core::Services& services, const workbook::Engine& engine,
                 const phonelist::PhoneList& list);
void previewWorkbook(const core::Services& services, const workbook::Engine& engine,
                     const QString& workbookFile, const core::Identity& written);

// "Page Setup...": the layout, column widths, paper and orientation, stored when confirmed.
void editPageSetup(const core::Services& services);

// "Sheet Title...": the title of the services' store in a small dialog, stored again when
// confirmed.
void editSheetTitle(const core::Services& services);

} // namespace ui
