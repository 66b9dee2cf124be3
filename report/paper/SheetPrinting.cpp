/*
 * Works out how a sheet sits on paper and sends its pages to a PDF or a printer. The page setup
 * gives the page layout, the scale and the printed area, while the painting itself is left to
 * PagePainter. A device must go through prepareDevice before it is drawn on, since cell texts fit
 * only at the renderer's resolution. Saving a PDF builds the whole document in memory first and
 * then writes it to its path.
 */
#include "report/paper/SheetPrinting.h"

#include "core/ExportFile.h"
#include "report/paper/PagePainter.h"
#include "workbook/automation/Address.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/render/SheetPainter.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace report {
namespace {

// Paper size numbers of a page setup.
constexpr int kPaperLetter = 1;
constexpr int kPaperLegal = 5;
constexpr int kPaperA3 = 8;
constexpr int kPaperA4 = 9;
constexpr int kPaperA5 = 11;
constexpr int kLandscape = 2;

// The resolution the renderer sizes its fonts for: the one images and pictures have. On a
// device of any other resolution texts would no longer fit the cells they were laid out in.
int renderResolution() {
    // Measured on a one-pixel image at the first call and kept for the later ones.
    static const int dpi = QImage(1, 1, QImage::Format_RGB32).logicalDpiY();
    return dpi;
}

QPageSize::PageSizeId paperOf(int paperSize) {
    switch (paperSize) {
    case kPaperLetter:
        return QPageSize::Letter;
    case kPaperLegal:
        return QPageSize::Legal;
    case kPaperA3:
        return QPageSize::A3;
    case kPaperA5:
        return QPageSize::A5;
    case kPaperA4:
    default:
        return QPageSize::A4;
    }
}

// QPagedPaintDevice has no resolution setter of its own, so the concrete type is looked up. Any
// other device is left as it is, and the check in prepareDevice decides whether it will do.
void setResolution(QPagedPaintDevice& device, int dpi) {
    if (auto* writer = dynamic_cast<QPdfWriter*>(&device))
        writer->setResolution(dpi);
    else if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setResolution(dpi);
}

} // namespace

QPageLayout pageLayoutOf(const workbook::PageSetupData& page) {
    // The margins are in points, and any orientation number other than landscape gives portrait.
    return QPageLayout(
        QPageSize(paperOf(page.paperSize)),
        page.orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin),
        QPageLayout::Point);
}

QPageLayout pageLayoutOf(const workbook::Worksheet& sheet) {
    return pageLayoutOf(sheet.data(workbook::Operation::WorksheetPageSetup).page);
}

double pageScale(const workbook::PageSetupData& page, const QSizeF& area, const QSizeF& printable) {
    if (page.zoomEnabled)
        return page.zoom / 100.0;
    // An area without width or height would divide by zero below.
    if (area.width() <= 0 || area.height() <= 0)
        return 1.0;
    // A page count below 1 is taken as 1, which keeps the scale above zero.
    const double wide = std::max(1, page.fitToPagesWide) * printable.width() / area.width();
    const double tall = std::max(1, page.fitToPagesTall) * printable.height() / area.height();
    return std::min({1.0, wide, tall});
}

workbook::CellRange printedArea(const workbook::Worksheet& sheet) {
    const workbook::WorksheetData& data = sheet.data(workbook::Operation::WorksheetPageSetup);
    const workbook::CellRange used = sheet.UsedRange().area();
    const std::optional<workbook::CellRange> named =
        data.page.printArea.isEmpty() ? std::nullopt : workbook::parseAddress(data.page.printArea);
    // Also reached when the setup's print area is text that does not parse as an address.
    if (!named)
        return workbook::runOnArea(sheet.workbook()->data(), data, used);
    // Whole rows or columns print as far as the sheet is used, not to its last row or column.
    workbook::CellRange area = *named;
    // Columns A to C over all rows, on a sheet used from row 1 to 40, become A1:C40.
    if (workbook::spansAllRows(area))
        area.first.row = used.first.row, area.last.row = used.last.row;
    if (workbook::spansAllColumns(area))
        area.first.column = used.first.column, area.last.column = used.last.column;
    return area;
}

void prepareDevice(QPagedPaintDevice& device, const QPageLayout& layout) {
    if (!device.setPageLayout(layout))
        throw std::runtime_error("The printer does not take the sheet's page layout.");
    setResolution(device, renderResolution());
    // The resolution is read back on both axes, because a device may keep another one than it was
    // asked for.
    if (device.logicalDpiX() != renderResolution() || device.logicalDpiY() != renderResolution())
        throw std::runtime_error("The page cannot be drawn at this printer's resolution.");
}

QByteArray sheetPdf(const workbook::Worksheet& sheet, const report::PaperSettings& paper) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer is read, so the bytes returned
        // include whatever it writes on closing.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Brindlemark"));
        writer.setTitle(sheet.Name());
        report::PagePainter(sheet, paper).paint(writer);
    }
    return buffer.data();
}

void saveSheetPdf(const workbook::Worksheet& sheet, const QString& path,
                  const report::PaperSettings& paper) {
    // If painting throws, the target has not been touched yet.
    core::writeTarget(path, sheetPdf(sheet, paper));
}

void printSheet(QPrinter& printer, const workbook::Worksheet& sheet,
                const report::PaperSettings& paper) {
    printer.setDocName(sheet.Name());
    // Puts the painter's origin at the corner of the printable part, where paintPage starts
    // drawing.
    printer.setFullPage(false);
    const bool range = printer.printRange() == QPrinter::PageRange;
    // Without a page range, 1 and 0 ask for everything, as paint reads a last page of 0 as the
    // final one.
    report::PagePainter(sheet, paper)
        .paint(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : 0);
}

} // namespace report
