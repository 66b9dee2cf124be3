#pragma once

#include "report/paper/PagePlan.h"
#include "report/paper/PaperSettings.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/model/SheetModel.h"

#include <QPageLayout>

#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

// The list on paper, page by page: the one painter that printing, PDF files and the print
// preview draw through. It lays the pages out once, from the sheet and the paper choices, and
// paints any of them.
namespace report {

class DirectoryPages;

class PagePainter {
public:
    // The sheet's printed area on the chosen paper and orientation, with the sheet's margins:
    // "One page" fits it to one page as its page setup says; "Pages" draws it at full size
    // (narrowed to the page's width only when wider), whole rows on each page and the header
    // row on every page; "Directory" lists the people of the sheet's rows.
    PagePainter(const workbook::Worksheet& sheet, const PaperSettings& paper);
    ~PagePainter();
    PagePainter(PagePainter&&) noexcept;

    const QPageLayout& pageLayout() const { return m_layout; }
    int pageCount() const;
    // The size the list's 10-point text prints at, in points.
    double textPoints() const;
    // The sheet's rows on each page; empty for "Directory".
    const std::vector<PlannedPage>& plannedPages() const { return m_pages; }
    // The directory's pages, for "Directory"; else none.
    const DirectoryPages* directory() const { return m_directory.get(); }
    // "Page N of M", as the footer of a page says it.
    QString footerOf(int page) const;

    // Lays the device's page out and paints pages first to last (1-based; a last page of 0
    // or past the end means the last one). The device's resolution is set to the one the
    // renderer measures text at. Throws std::runtime_error when the device takes no page
    // layout or cannot be painted on.
    void paint(QPagedPaintDevice& device, int firstPage = 1, int lastPage = 0) const;
    // Paints one page (1-based) on a painter whose device has been laid out as pageLayout()
    // says, from the printable part's top left corner.
    void paintPage(QPainter& painter, int page) const;

private:
    void paintFooter(QPainter& painter, int page) const;

    workbook::Worksheet m_sheet;
    PaperSettings m_paper;
    QPageLayout m_layout;
    workbook::CellRange m_area;
    int m_areaWidth = 0; // pixels
    double m_scale = 1;
    std::vector<PlannedPage> m_pages;
    std::unique_ptr<DirectoryPages> m_directory;
};

// Below this size the list's 10-point text is too small to read on paper.
constexpr double kSmallestReadablePoints = 6;

// The size "One page" prints the list's text at, when the choice is "One page" and that is
// below kSmallestReadablePoints; nothing otherwise.
std::optional<double> unreadableTextPoints(const workbook::Worksheet& sheet,
                                           const PaperSettings& paper);

// The warning about text of that size on one page, naming the layouts that keep it readable.
QString unreadableTextWarning(double points);

} // namespace report
