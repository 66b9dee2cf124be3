/*
 * Draws the print area of a worksheet on one page of a paged device, either a PDF held in memory
 * or a printer. sheetPdf and printSheet prepare their device and hand it to paintSheetPage, which
 * takes paper, margins and scale from the sheet's page setup. The page layout and the resolution
 * must be set before the painter begins, since the printable size and the drawing factor are
 * worked out from them. A device that refuses either one ends in an exception before anything is
 * drawn.
 */
#include "report/SheetPrinting.h"

#include "report/ExportFile.h"
#include "workbook/automation/Address.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/render/SheetGeometry.h"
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

namespace sheetprinting {
namespace {

// Paper size numbers of a page setup.
constexpr int kPaperLetter = 1;
constexpr int kPaperLegal = 5;
constexpr int kPaperA3 = 8;
constexpr int kPaperA4 = 9;
constexpr int kPaperA5 = 11;
constexpr int kLandscape = 2;

constexpr double kSheetPixelsPerInch = 96.0;

// The resolution the renderer sizes its fonts for: the one images and pictures have. On a
// device of any other resolution texts would no longer fit the cells they were laid out in.
int renderResolution() {
    // Asked of a small image once and then kept, so the value set on a device and the value
    // checked afterwards are the same.
    static const int dpi = QImage(1, 1, QImage::Format_RGB32).logicalDpiY();
    return dpi;
}

// Paper numbers without a case of their own fall back to A4.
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

// A device of another type is left as it is; the check in paintSheetPage then decides whether it
// can be used.
void setResolution(QPagedPaintDevice& device, int dpi) {
    if (auto* writer = dynamic_cast<QPdfWriter*>(&device))
        writer->setResolution(dpi);
    else if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setResolution(dpi);
}

} // namespace

QPageLayout pageLayoutOf(const sheet::PageSetupData& page) {
    return QPageLayout(
        QPageSize(paperOf(page.paperSize)),
        page.orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin),
        QPageLayout::Point);
}

QPageLayout pageLayoutOf(const sheet::Worksheet& sheet) {
    return pageLayoutOf(sheet.data(sheet::Operation::WorksheetPageSetup).page);
}

double pageScale(const sheet::PageSetupData& page, const QSizeF& area, const QSizeF& printable) {
    if (page.zoomEnabled)
        return page.zoom / 100.0;
    // An area without width or height would be a division by zero below.
    if (area.width() <= 0 || area.height() <= 0)
        return 1.0;
    // A page count of 0 is taken as 1, which keeps the scale from becoming 0.
    const double wide = std::max(1, page.fitToPagesWide) * printable.width() / area.width();
    const double tall = std::max(1, page.fitToPagesTall) * printable.height() / area.height();
    // The 1.0 in the list keeps a small sheet from being enlarged to fill the page.
    return std::min({1.0, wide, tall});
}

sheet::CellRange printedArea(const sheet::Worksheet& sheet) {
    const sheet::WorksheetData& data = sheet.data(sheet::Operation::WorksheetPageSetup);
    const sheet::CellRange used = sheet.UsedRange().area();
    const std::optional<sheet::CellRange> named =
        data.page.printArea.isEmpty() ? std::nullopt : sheet::parseAddress(data.page.printArea);
    // Without a usable print area the used range is passed through runOnArea, which also gets the
    // workbook and the sheet's data.
    if (!named)
        return sheet::runOnArea(sheet.workbook()->data(), data, used);
    // Whole rows or columns print as far as the sheet is used, not to its last row or column.
    sheet::CellRange area = *named;
    if (sheet::spansAllRows(area))
        area.first.row = used.first.row, area.last.row = used.last.row;
    if (sheet::spansAllColumns(area))
        area.first.column = used.first.column, area.last.column = used.last.column;
    return area;
}

void paintSheetPage(QPagedPaintDevice& device, const sheet::Worksheet& sheet) {
    const sheet::CellRange area = printedArea(sheet);
    const sheet::WorksheetData& data = sheet.data(sheet::Operation::WorksheetPageSetup);
    const QPageLayout layout = pageLayoutOf(data.page);
    if (!device.setPageLayout(layout))
        throw std::runtime_error("The printer does not take the sheet's page layout.");
    setResolution(device, renderResolution());
    // A printer may settle on another resolution than the one asked for, so the result is read
    // back.
    if (device.logicalDpiX() != renderResolution() || device.logicalDpiY() != renderResolution())
        throw std::runtime_error("The page cannot be drawn at this printer's resolution.");

    const QSize pixels = sheet::rangePixelSize(data, area);
    // 72 points over 96 pixels: one sheet pixel is 0.75 point.
    const double pointsPerPixel = 72.0 / kSheetPixelsPerInch;
    // Read back from the device rather than from the requested layout, so the scale fits the area
    // it really offers.
    const QRectF printable = device.pageLayout().paintRect(QPageLayout::Point);
    const double scale = pageScale(data.page, QSizeF(pixels) * pointsPerPixel, printable.size());

    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("The page cannot be drawn on the printer.");
    // The painter's origin is the printable part's corner; one device unit is 1/dpi inch.
    const double deviceUnitsPerPixel = device.logicalDpiX() / kSheetPixelsPerInch;
    // Set before scale(), so the rectangle is in device units: 540 points at 96 dpi are 720 units.
    // Whatever reaches past the printable part is cut off.
    painter.setClipRect(QRectF(QPointF(0, 0), printable.size() * device.logicalDpiX() / 72.0));
    painter.scale(deviceUnitsPerPixel * scale, deviceUnitsPerPixel * scale);
    sheet::paintRange(painter, sheet.workbook()->data(), data, area);
    if (!painter.end())
        throw std::runtime_error("The page could not be finished.");
}

QByteArray sheetPdf(const sheet::Worksheet& sheet) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer's bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Brindlemark"));
        writer.setTitle(sheet.Name());
        paintSheetPage(writer, sheet);
    }
    return buffer.data();
}

void saveSheetPdf(const sheet::Worksheet& sheet, const QString& path) {
    exportfile::writeTarget(path, sheetPdf(sheet));
}

void printSheet(QPrinter& printer, const sheet::Worksheet& sheet) {
    printer.setDocName(sheet.Name());
    // With full page off the painter's origin is the corner of the printable part, as
    // paintSheetPage expects.
    printer.setFullPage(false);
    paintSheetPage(printer, sheet);
}

} // namespace sheetprinting
