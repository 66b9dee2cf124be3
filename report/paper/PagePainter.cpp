/*
 * Plans how the list falls on paper and paints it on a printer or other paged device. The
 * constructor settles everything that depends on the settings: the page layout, then either a
 * directory or the sheet's printed area with its scale and the bands of rows on each page. paint
 * walks the wanted pages and calls paintPage, which draws from that plan and adds the footer. The
 * worksheet is read again while painting, so it must outlive the painter and not change after
 * planning.
 */
#include "report/paper/PagePainter.h"

#include "report/paper/DirectoryPages.h"
#include "report/paper/SheetPrinting.h"
#include "workbook/automation/Workbook.h"
#include "workbook/render/Fonts.h"
#include "workbook/render/SheetGeometry.h"
#include "workbook/render/SheetPainter.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace report {
namespace {

constexpr double kSheetPixelsPerInch = 96.0;
constexpr double kPointsPerPixel = 72.0 / kSheetPixelsPerInch;
constexpr double kSheetTextPoints = 10;
// The header row of the list, repeated at the top of each page.
constexpr int kHeaderRow = 3;
constexpr double kFooterPoints = 9;
// The footer's foot above the paper's edge, as the workbook's footer margin says.
constexpr double kFooterFromEdgePoints = 0.2 * 72;

QPageLayout layoutOf(const workbook::PageSetupData& page, const PaperSettings& paper) {
    // Starts from the sheet's own page setup; the chosen paper and orientation then replace what
    // it says about them.
    QPageLayout layout = report::pageLayoutOf(page);
    layout.setPageSize(QPageSize(paper.paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4));
    layout.setOrientation(paper.orientation == Orientation::Portrait ? QPageLayout::Portrait
                                                                     : QPageLayout::Landscape);
    return layout;
}

} // namespace

PagePainter::PagePainter(const workbook::Worksheet& sheet, const PaperSettings& paper)
    : m_sheet(sheet), m_paper(paper) {
    const workbook::WorksheetData& data = sheet.data(workbook::Operation::WorksheetPageSetup);
    m_layout = layoutOf(data.page, paper);
    const QSizeF printable = m_layout.paintRect(QPageLayout::Point).size();
    if (paper.layout == Layout::Directory) {
        // From here on a set m_directory marks this layout. The area and the planned pages stay
        // unset, so the other methods ask for the directory first.
        m_directory = std::make_unique<DirectoryPages>(sheet, printable);
        return;
    }
    m_area = report::printedArea(sheet);
    const QSize pixels = workbook::rangePixelSize(data, m_area);
    m_areaWidth = pixels.width();
    if (paper.layout == Layout::OnePage) {
        m_scale = report::pageScale(data.page, QSizeF(pixels) * kPointsPerPixel, printable);
        // A single band holds all rows at their full height, with nothing skipped.
        m_pages = {PlannedPage{{{m_area.first.row, m_area.last.row, 0, pixels.height()}}}};
        return;
    }
    // Only the width decides, and the sheet is never enlarged: 800 pixels are 600 points, which on
    // 511.2 printable points gives 0.852. An area without width would divide by zero and keeps 1.
    m_scale = pixels.width() > 0
                  ? std::min(1.0, printable.width() / (pixels.width() * kPointsPerPixel))
                  : 1.0;
    std::vector<int> heights;
    heights.reserve(size_t(m_area.last.row - m_area.first.row + 1));
    for (int row = m_area.first.row; row <= m_area.last.row; ++row)
        heights.push_back(workbook::rowPixels(data, row));
    // The page height in unscaled sheet pixels, the unit of the row heights: 720 points at scale
    // 0.8 hold 720 / 0.75 / 0.8 = 1200 pixels.
    const int pageHeight = int(std::floor(printable.height() / kPointsPerPixel / m_scale));
    m_pages = planPages(m_area.first.row, heights, kHeaderRow, pageHeight);
}

// Defined here because deleting the directory needs its complete type.
PagePainter::~PagePainter() = default;
PagePainter::PagePainter(PagePainter&&) noexcept = default;

int PagePainter::pageCount() const {
    return m_directory ? m_directory->pageCount() : int(m_pages.size());
}

double PagePainter::textPoints() const {
    return m_directory ? DirectoryPages::kTextPoints : kSheetTextPoints * m_scale;
}

QString PagePainter::footerOf(int page) const {
    return QStringLiteral("Page %1 of %2").arg(page).arg(pageCount());
}

void PagePainter::paint(QPagedPaintDevice& device, int firstPage, int lastPage) const {
    // Has to come before the painter begins, since that opens the first page.
    report::prepareDevice(device, m_layout);
    // A last page of 0 or less means through to the end. Of 12 pages, 10 to 20 prints 10 to 12,
    // and 15 to 20 prints page 12 alone.
    const int last = lastPage <= 0 ? pageCount() : std::min(lastPage, pageCount());
    const int first = std::clamp(firstPage, 1, std::max(1, last));
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("The page cannot be drawn on the printer.");
    for (int page = first; page <= last; ++page) {
        // The first page is already open, so a new one is asked for only between pages.
        if (page > first && !device.newPage())
            throw std::runtime_error("The printer took no further page.");
        paintPage(painter, page);
    }
    if (!painter.end())
        throw std::runtime_error("The page could not be finished.");
}

void PagePainter::paintPage(QPainter& painter, int page) const {
    const double dpi = painter.device()->logicalDpiX();
    const QRectF printable = m_layout.paintRect(QPageLayout::Point);
    painter.save();
    // Set in device units, before any scaling.
    painter.setClipRect(QRectF(QPointF(0, 0), printable.size() * dpi / 72.0));
    if (m_directory) {
        m_directory->paintPage(painter, page);
    } else if (page >= 1 && page <= pageCount()) {
        // One device unit is 1/dpi inch; the sheet is measured in pixels of 1/96 inch.
        const double scale = dpi / kSheetPixelsPerInch * m_scale;
        painter.scale(scale, scale);
        const workbook::WorksheetData& data = m_sheet.data(workbook::Operation::WorksheetPageSetup);
        const workbook::WorkbookData& book = m_sheet.workbook()->data();
        int top = 0;
        // Bands are stacked from the top of the page. The clip is set before the shift by the
        // band's skip, so the skipped pixels fall above it and the next rows below it. A band with
        // skip 100 and height 300 shows pixels 100 to 400 of its rows.
        for (const PageBand& band : m_pages[size_t(page - 1)].bands) {
            painter.save();
            painter.translate(0, top);
            painter.setClipRect(QRect(0, 0, m_areaWidth, band.height), Qt::IntersectClip);
            painter.translate(0, -band.skip);
            workbook::paintRange(
                painter, book, data,
                {{band.firstRow, m_area.first.column}, {band.lastRow, m_area.last.column}});
            painter.restore();
            top += band.height;
        }
    }
    // Also lifts the clip to the printable part, which would cut off the footer in the margin
    // below.
    painter.restore();
    if (m_paper.layout != Layout::OnePage)
        paintFooter(painter, page);
}

void PagePainter::paintFooter(QPainter& painter, int page) const {
    const double unitsPerPoint = painter.device()->logicalDpiX() / 72.0;
    const QRectF printable = m_layout.paintRect(QPageLayout::Point);
    const QRectF paper = m_layout.fullRect(QPageLayout::Point);
    // In the bottom margin, centred under the printable part.
    const double foot = paper.height() - printable.top() - kFooterFromEdgePoints;
    const QRectF room(0, printable.height(), printable.width(), foot - printable.height());
    workbook::FontFormat format;
    format.name = QStringLiteral("Century Gothic");
    format.size = kFooterPoints;
    painter.save();
    painter.setFont(workbook::fontFor(format));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(room.topLeft() * unitsPerPoint, room.size() * unitsPerPoint),
                     Qt::AlignHCenter | Qt::AlignBottom, footerOf(page));
    painter.restore();
}

std::optional<double> unreadableTextPoints(const workbook::Worksheet& sheet,
                                           const PaperSettings& paper) {
    // Only the one-page layout is judged; for the others nothing is planned or measured.
    if (paper.layout != Layout::OnePage)
        return std::nullopt;
    // Plans the page in full, without painting, just to learn the scale its text would get.
    const double points = PagePainter(sheet, paper).textPoints();
    if (points >= kSmallestReadablePoints)
        return std::nullopt;
    return points;
}

QString unreadableTextWarning(double points) {
    return QStringLiteral("On one page the list's 10 pt text prints at %1 pt, too small to "
                          "read. The \"Pages\" layout prints it at full size on as many pages "
                          "as it needs, the \"Directory\" layout at 9 pt in columns.")
        .arg(QString::number(points, 'f', 1));
}

} // namespace report
