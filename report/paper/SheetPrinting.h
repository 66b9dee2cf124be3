#pragma once

#include "report/paper/PaperSettings.h"
#include "workbook/model/SheetModel.h"

#include <QByteArray>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;
class QPrinter;

namespace workbook {
class Worksheet;
} // namespace workbook

// A sheet on paper, drawn by the renderer that draws the preview, in vectors, through the
// page painter: on one page as the sheet's page setup says, or as the paper choices say.
namespace report {

// The page of a page setup: paper, orientation and margins. Paper sizes the setup may name
// beyond the common ones print on A4.
QPageLayout pageLayoutOf(const workbook::PageSetupData& page);
// The page the sheet prints on.
QPageLayout pageLayoutOf(const workbook::Worksheet& sheet);

// The scale an area of the given size (points) is drawn at on a page whose printable part
// has the given size (points): the setup's zoom, or, when it fits to pages, as large as fits
// them but never above 1.
double pageScale(const workbook::PageSetupData& page, const QSizeF& area, const QSizeF& printable);

// The area that prints: the print area when the setup names one, else the used range widened
// by the empty columns its unwrapped texts run on into, so that they print whole, as on screen.
workbook::CellRange printedArea(const workbook::Worksheet& sheet);

// Lays the device's page out and sets its resolution to the one the renderer measures text
// at, so that texts keep their cells. Throws std::runtime_error when the device takes
// neither.
void prepareDevice(QPagedPaintDevice& device, const QPageLayout& layout);

// The pages as a PDF document with its fonts embedded.
QByteArray sheetPdf(const workbook::Worksheet& sheet, const report::PaperSettings& paper = {});

// Writes the pages as a PDF file at path, replacing an existing file only with a complete new
// one (see exportfile::writeTarget). Throws std::runtime_error with a description.
void saveSheetPdf(const workbook::Worksheet& sheet, const QString& path,
                  const report::PaperSettings& paper = {});

// Prints the pages on a printer the caller has set up (a print dialog's, or one writing a
// file), those of its page range when it has one. The page layout is the sheet's margins on
// the chosen paper, whatever the printer was set to.
void printSheet(QPrinter& printer, const workbook::Worksheet& sheet,
                const report::PaperSettings& paper = {});

} // namespace report
