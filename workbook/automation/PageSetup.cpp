/*
 * Reads and sets the page settings kept in a worksheet's data. Getters pass their operation to
 * pageOf and return the field as stored, except Zoom, which combines two fields. Setters refuse a
 * value outside its limits by throwing the error cannotSet builds, before a field is written, so
 * the old setting survives. Addresses are parsed and stored in a normal form rather than as typed,
 * and the margins share setMargin, which is told the field to write.
 */
#include "workbook/automation/PageSetup.h"

#include "workbook/automation/Address.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/model/SheetModel.h"

#include <QLocale>

namespace workbook {
namespace {

constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 400;
// Comes to 3528 points, at 72 points to the inch.
constexpr double kMaxMargin = 49.0 * 72.0; // inches a page can be, in points

// Only builds the error; the caller throws it.
AutomationError cannotSet(const QString& property, const QString& why) {
    return AutomationError(
        QStringLiteral("Unable to set the %1 property of the PageSetup class: %2")
            .arg(property, why));
}

// The member pointer picks the margin, and the operation also supplies the property name for the
// message, so the two passed in must belong together: PageSetupTopMargin with topMargin.
void setMargin(const Worksheet& sheet, Operation operation, double PageSetupData::*member,
               double points) {
    PageSetupData& page = sheet.data(operation).page;
    // NaN fails both comparisons and is refused by the negated test; 0 and 3528 themselves pass.
    if (!(points >= 0 && points <= kMaxMargin))
        throw cannotSet(operationMethod(operation),
                        QStringLiteral("a margin is 0 points or more, up to a page, "
                                       "not %1.")
                            .arg(QLocale::c().toString(points)));
    page.*member = points;
}

const PageSetupData& pageOf(const Worksheet& sheet, Operation operation) {
    return sheet.data(operation).page;
}

} // namespace

PageSetup::PageSetup(Worksheet sheet) : m_sheet(std::move(sheet)) {}

QString PageSetup::PrintArea() const {
    return pageOf(m_sheet, Operation::PageSetupPrintArea).printArea;
}

void PageSetup::SetPrintArea(const QString& address) const {
    PageSetupData& page = m_sheet.data(Operation::PageSetupPrintArea).page;
    // An empty text removes the print area and never reaches the parser.
    if (address.isEmpty()) {
        page.printArea.clear();
        return;
    }
    const auto area = parseAddress(address);
    if (!area)
        throw cannotSet(QStringLiteral("PrintArea"),
                        QStringLiteral("\"%1\" is not a valid address.").arg(address));
    // Writing the parsed area back out gives one spelling for the same area, whatever form was
    // typed.
    page.printArea = formatAddress(*area);
}

double PageSetup::LeftMargin() const {
    return pageOf(m_sheet, Operation::PageSetupLeftMargin).leftMargin;
}

void PageSetup::SetLeftMargin(double points) const {
    setMargin(m_sheet, Operation::PageSetupLeftMargin, &PageSetupData::leftMargin, points);
}

double PageSetup::RightMargin() const {
    return pageOf(m_sheet, Operation::PageSetupRightMargin).rightMargin;
}

void PageSetup::SetRightMargin(double points) const {
    setMargin(m_sheet, Operation::PageSetupRightMargin, &PageSetupData::rightMargin, points);
}

double PageSetup::TopMargin() const {
    return pageOf(m_sheet, Operation::PageSetupTopMargin).topMargin;
}

void PageSetup::SetTopMargin(double points) const {
    setMargin(m_sheet, Operation::PageSetupTopMargin, &PageSetupData::topMargin, points);
}

double PageSetup::BottomMargin() const {
    return pageOf(m_sheet, Operation::PageSetupBottomMargin).bottomMargin;
}

void PageSetup::SetBottomMargin(double points) const {
    setMargin(m_sheet, Operation::PageSetupBottomMargin, &PageSetupData::bottomMargin, points);
}

double PageSetup::HeaderMargin() const {
    return pageOf(m_sheet, Operation::PageSetupHeaderMargin).headerMargin;
}

void PageSetup::SetHeaderMargin(double points) const {
    setMargin(m_sheet, Operation::PageSetupHeaderMargin, &PageSetupData::headerMargin, points);
}

double PageSetup::FooterMargin() const {
    return pageOf(m_sheet, Operation::PageSetupFooterMargin).footerMargin;
}

void PageSetup::SetFooterMargin(double points) const {
    setMargin(m_sheet, Operation::PageSetupFooterMargin, &PageSetupData::footerMargin, points);
}

int PageSetup::PrintComments() const {
    return pageOf(m_sheet, Operation::PageSetupPrintComments).printComments;
}

void PageSetup::SetPrintComments(int mode) const {
    PageSetupData& page = m_sheet.data(Operation::PageSetupPrintComments).page;
    if (mode != kPrintNoComments && mode != kPrintSheetEnd && mode != kPrintInPlace)
        throw cannotSet(QStringLiteral("PrintComments"),
                        QStringLiteral("%1 is not a way of printing comments.").arg(mode));
    page.printComments = mode;
}

int PageSetup::Orientation() const {
    return pageOf(m_sheet, Operation::PageSetupOrientation).orientation;
}

void PageSetup::SetOrientation(int orientation) const {
    PageSetupData& page = m_sheet.data(Operation::PageSetupOrientation).page;
    if (orientation != kPortrait && orientation != kLandscape)
        throw cannotSet(
            QStringLiteral("Orientation"),
            QStringLiteral("%1 is neither portrait (1) nor landscape (2).").arg(orientation));
    page.orientation = orientation;
}

int PageSetup::PaperSize() const {
    return pageOf(m_sheet, Operation::PageSetupPaperSize).paperSize;
}

void PageSetup::SetPaperSize(int size) const {
    PageSetupData& page = m_sheet.data(Operation::PageSetupPaperSize).page;
    // 0xFFFF is 65535, the largest value that fits 16 bits unsigned; sizes are not checked against
    // a list of known papers.
    if (size < 1 || size > 0xFFFF)
        throw cannotSet(QStringLiteral("PaperSize"),
                        QStringLiteral("%1 is not a paper size.").arg(size));
    page.paperSize = size;
}

QVariant PageSetup::Zoom() const {
    const PageSetupData& page = pageOf(m_sheet, Operation::PageSetupZoom);
    // A whole number while zoom is on, the bool false while it is off, so a caller has to look at
    // the variant's type before using it as a percentage.
    return page.zoomEnabled ? QVariant(page.zoom) : QVariant(false);
}

void PageSetup::SetZoom(const QVariant& zoom) const {
    PageSetupData& page = m_sheet.data(Operation::PageSetupZoom).page;
    // Bools are handled first because toInt would turn false into 0 with success, and the range
    // test would then refuse it.
    if (zoom.typeId() == QMetaType::Bool) {
        if (zoom.toBool())
            throw cannotSet(QStringLiteral("Zoom"),
                            QStringLiteral("give a percentage from 10 to 400, or False."));
        // Only the switch changes; page.zoom keeps its last percentage, which Zoom() does not
        // report while the switch is off.
        page.zoomEnabled = false;
        return;
    }
    bool isNumber = false;
    // toInt also converts text, so "85" is taken as 85, while "wide" clears isNumber and is
    // refused.
    const int percent = zoom.toInt(&isNumber);
    if (!isNumber || percent < kMinZoom || percent > kMaxZoom)
        throw cannotSet(QStringLiteral("Zoom"),
                        QStringLiteral("\"%1\" is not a percentage from 10 to 400, or False.")
                            .arg(zoom.toString()));
    page.zoomEnabled = true;
    page.zoom = percent;
}

int PageSetup::FitToPagesWide() const {
    return pageOf(m_sheet, Operation::PageSetupFitToPagesWide).fitToPagesWide;
}

void PageSetup::SetFitToPagesWide(int pages) const {
    PageSetupData& page = m_sheet.data(Operation::PageSetupFitToPagesWide).page;
    // 0 to 32767 pages are accepted. The zoom switch is left alone, so SetZoom(false) is a
    // separate call.
    if (pages < 0 || pages > 0x7FFF)
        throw cannotSet(QStringLiteral("FitToPagesWide"),
                        QStringLiteral("%1 is not a number of pages.").arg(pages));
    page.fitToPagesWide = pages;
}

int PageSetup::FitToPagesTall() const {
    return pageOf(m_sheet, Operation::PageSetupFitToPagesTall).fitToPagesTall;
}

void PageSetup::SetFitToPagesTall(int pages) const {
    PageSetupData& page = m_sheet.data(Operation::PageSetupFitToPagesTall).page;
    // Same limits as the width, and fitToPagesWide is not touched, so the two can be set in either
    // order.
    if (pages < 0 || pages > 0x7FFF)
        throw cannotSet(QStringLiteral("FitToPagesTall"),
                        QStringLiteral("%1 is not a number of pages.").arg(pages));
    page.fitToPagesTall = pages;
}

QString PageSetup::PrintTitleRows() const {
    return pageOf(m_sheet, Operation::PageSetupPrintTitleRows).printTitleRows;
}

void PageSetup::SetPrintTitleRows(const QString& rows) const {
    PageSetupData& page = m_sheet.data(Operation::PageSetupPrintTitleRows).page;
    if (rows.isEmpty()) {
        page.printTitleRows.clear();
        return;
    }
    const auto area = parseAddress(rows);
    // The parse result is tested first, as spansAllColumns needs an area to look at; a block such
    // as "A1:B2" is refused for not being whole rows.
    if (!area || !spansAllColumns(*area))
        throw cannotSet(QStringLiteral("PrintTitleRows"),
                        QStringLiteral("\"%1\" is not a range of whole rows.").arg(rows));
    // Model rows count from 0 and the text from 1: first row 0 and last row 2 give "$1:$3".
    page.printTitleRows =
        QStringLiteral("$%1:$%2").arg(area->first.row + 1).arg(area->last.row + 1);
}

QString PageSetup::CenterFooter() const {
    return pageOf(m_sheet, Operation::PageSetupCenterFooter).centerFooter;
}

void PageSetup::SetCenterFooter(const QString& text) const {
    // A footer record holds at most 255 characters, its section code included.
    constexpr qsizetype kMaxFooter = 253;
    // Counts UTF-16 units, so a character outside the basic plane takes two of the 253.
    if (text.size() > kMaxFooter)
        throw cannotSet(QStringLiteral("CenterFooter"),
                        QStringLiteral("a footer holds at most %1 characters.").arg(kMaxFooter));
    m_sheet.data(Operation::PageSetupCenterFooter).page.centerFooter = text;
}

} // namespace workbook
