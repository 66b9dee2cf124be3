/*
 * Drives a spreadsheet instance through its current selection to turn contact rows into a
 * formatted sheet. Both layoutSheet overloads feed one shared layout routine, which takes rows,
 * title and date as callbacks and calls back into the builder's small formatting steps. Those
 * steps depend on order: many format whatever the step before left selected, so moving one can
 * format the wrong cells. The held application is the only state, and each step fetches it anew,
 * failing when none is held. build() runs the whole sequence and leaves the instance held
 * afterwards, so dropping it takes a separate release().
 */
#include "report/sheet/SheetBuilder.h"

#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/PhoneListStore.h"
#include "phonelist/store/SheetTitle.h"
#include "report/paper/ColumnFitting.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Border.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Font.h"
#include "workbook/automation/Interior.h"
#include "workbook/automation/PageSetup.h"
#include "workbook/automation/Workbook.h"

#include <QDateTime>

#include <optional>
#include <stdexcept>

namespace report {
namespace {

constexpr int kWhite = 2;
constexpr int kGrey = 15;
constexpr int kLightYellow = 19;
constexpr int kBlueGreen = 49;

// Field 0 gives B and field 7 gives I, which leaves column A free as a left margin.
QString columnLetter(int field) {
    return QString(QChar('B' + field));
}

// The sources are read where the layout first needs them, so a missing table fails at the
// step that reads it, with the title block already laid out.
void layOut(SheetBuilder& build, const std::function<const phonelist::ContactRows&()>& listRows,
            const std::function<QString()>& title, const std::function<QString()>& lastUpdated,
            const report::PaperSettings& paper, const RowWatcher& afterRow = {}) {
    const auto xl = [&build]() -> workbook::Application& { return build.application(); };
    // The whole sheet is selected first because the font and the white fill below both apply to
    // the current selection.
    xl().Cells().Select();
    xl().Cells().Clear();
    const workbook::Font sheetFont = xl().Selection().Font();
    sheetFont.SetName(QStringLiteral("Century Gothic"));
    sheetFont.SetSize(10);
    build.setInteriorColor(QString(), kWhite);

    // Widths fitted to the list need its rows before anything else does.
    const bool laidOut =
        paper.columns == report::ColumnWidths::AsLaidOut && paper.layout == report::Layout::OnePage;
    // Only the laid-out widths on one page skip listRows() here. In the other cases the rows are
    // read at this point, so a missing table then fails before the title is written.
    const report::ColumnWidthSet widths =
        laidOut ? report::laidOutWidths() : report::columnWidthsFor(listRows(), paper);
    // Column names are made by counting on from A, one letter each, so this holds for at most 26
    // columns.
    for (int column = 0; column < report::kSheetColumns; ++column) {
        const QString letter(QChar('A' + column));
        build.setColumnWidth(letter + ':' + letter, widths[size_t(column)]);
    }
    // Rows 1 to 4 keep these heights. Row 5 is the first contact's row and is fitted again in the
    // loop below, so its 14 lasts only when the list is empty.
    const std::pair<const char*, double> heights[] = {
        {"1:1", 11.25}, {"2:2", 34.5}, {"3:3", 5.25}, {"4:4", 13.5}, {"5:5", 14}};
    for (const auto& [rows, height] : heights)
        build.setRowHeight(QLatin1String(rows), height);

    // setCellText leaves its cell selected, and setFontStyle formats the selection, so each text
    // must come directly before its style.
    build.setCellText(QStringLiteral("B2:B2"), title());
    build.setFontStyle(QStringLiteral("General"), 20, kBlueGreen);
    build.setCellText(QStringLiteral("H2:H2"), QStringLiteral("Last Updated"));
    build.setFontStyle(QStringLiteral("General"), 10, kBlueGreen);
    // Only the bottom edge is asked for, which draws a line under the date's cell.
    build.setBorders(QStringLiteral("I2:I2"), false, false, false, false, true, false,
                     workbook::kColorIndexAutomatic);
    build.setCellText(QStringLiteral("I2:I2"), lastUpdated());

    const QStringList& captions = phonelist::columnNames();
    for (int field = 0; field < phonelist::kColumnCount; ++field)
        build.setCellText(columnLetter(field) + QStringLiteral("4"), captions.at(field));
    // Selects the whole caption row, since the captions were written cell by cell. The borders
    // select the same range, and the bold white font then covers all of it.
    build.setInteriorColor(QStringLiteral("B4:I4"), kBlueGreen);
    build.setBorders(QStringLiteral("B4:I4"), false, true, true, true, true, true, kWhite);
    build.setFontStyle(QStringLiteral("bold"), 8, kWhite);

    const phonelist::ContactRows& people = listRows();

    // Clears the hidden-formula and locked flags on every cell. In Excel these matter only once a
    // sheet is protected.
    xl().Cells().Select();
    xl().Selection().SetFormulaHidden(false);
    xl().Selection().SetLocked(false);

    const int rows = int(people.size());
    // Counts contacts from 1, and contact i goes to row i + 4, just below the captions in row 4:
    // the first lands in row 5, the third in row 7.
    int i = 0;
    for (const phonelist::ContactRow& contact : people) {
        ++i;
        const QString row = QString::number(i + 4);
        for (int field = 0; field < phonelist::kColumnCount; ++field) {
            build.setCellText(columnLetter(field) + row, contact[size_t(field)]);
            // The active cell is still the one setCellText has just filled, so wrapping must be
            // set before the next field moves on.
            xl().ActiveCell().SetWrapText(true);
        }
        const QString rowRange = QStringLiteral("B%1:I%1").arg(row);
        // Left and right edges are left out here because the frame drawn after the loop supplies
        // them.
        build.setBorders(rowRange, false, false, false, true, true, true, kGrey);
        // Even contacts are shaded: i = 1 in row 5 is white, i = 2 in row 6 is light yellow.
        build.setInteriorColor(rowRange, i % 2 == 0 ? kLightYellow : kWhite);
        // Must follow the loop over the fields, as the height is fitted to the texts once they are
        // in place and wrapped.
        xl().Rows(row + ':' + row).EntireRow().AutoFit();
        // Called once the row is complete. If the watcher throws, the rows so far stay on the
        // sheet, and the frame and page setup below are not reached.
        if (afterRow)
            afterRow(i, rows);
    }

    // Drawn last so that the frame replaces the white and grey lines on the outer edges. Three
    // contacts give B4:I7, and an empty list frames just the captions, B4:I4.
    build.setBorders(QStringLiteral("B4:I%1").arg(i + 4), false, true, true, true, true, false,
                     workbook::kColorIndexAutomatic);
    build.setUpPage(paper);
}

} // namespace

void objectNotSet() {
    throw std::runtime_error("Object variable or With block variable not set");
}

void SheetBuilder::start(const workbook::Engine& engine) {
    m_application = engine.start();
}

void SheetBuilder::release() {
    m_application.reset();
}

workbook::Application& SheetBuilder::application() const {
    if (!m_application)
        objectNotSet();
    return *m_application;
}

std::shared_ptr<workbook::Workbook> SheetBuilder::build(const workbook::Engine& engine,
                                                        const phonelist::ContactRows& rows,
                                                        const QString& title,
                                                        const QString& lastUpdated,
                                                        const report::PaperSettings& paper) {
    start(engine);
    stopScreenUpdating();
    stopAlerts();
    stopEvents();
    disableCancelKey();
    showWaitCursor();
    std::shared_ptr<workbook::Workbook> workbook = addWorkbook();
    // The count is taken once, before anything is deleted: three sheets give two deletions, a
    // single sheet none. Alerts must already be off, because Excel otherwise asks before deleting
    // a sheet.
    for (int extra = extraSheetCount(); extra > 0; --extra)
        deleteExtraSheet();
    nameSheet();
    layoutSheet(rows, title, lastUpdated, paper);
    selectFirstSheet();
    selectFirstListCell();
    hideApplication();
    showDefaultCursor();
    resumeScreenUpdating();
    resumeAlerts();
    resumeEvents();
    enableCancelKey();
    return workbook;
}

void SheetBuilder::stopScreenUpdating() {
    application().SetScreenUpdating(false);
}

void SheetBuilder::stopAlerts() {
    application().SetDisplayAlerts(false);
}

void SheetBuilder::stopEvents() {
    application().SetEnableEvents(false);
}

void SheetBuilder::disableCancelKey() {
    application().SetEnableCancelKey(workbook::kCancelKeyDisabled);
}

void SheetBuilder::showWaitCursor() {
    application().SetCursor(workbook::kCursorWait);
}

// Excel makes a new workbook the active one, which is why later steps can reach its sheets and
// cells through the application alone.
std::shared_ptr<workbook::Workbook> SheetBuilder::addWorkbook() {
    return application().Workbooks().Add();
}

int SheetBuilder::extraSheetCount() {
    return application().Sheets().Count() - 1;
}

// Sheets are numbered from 1. Deleting the second each time moves the later ones up, so the same
// index serves until only the first is left.
void SheetBuilder::deleteExtraSheet() {
    application().Sheets().Item(2).Delete();
}

// Takes the last sheet, which is the only one once the extra sheets are gone.
void SheetBuilder::nameSheet() {
    application()
        .Sheets()
        .Item(application().Sheets().Count())
        .SetName(QStringLiteral("Phone List"));
}

void SheetBuilder::selectFirstSheet() {
    application().Sheets().Item(1).Select();
}

void SheetBuilder::selectFirstListCell() {
    application().Range(QStringLiteral("B6")).Select();
}

void SheetBuilder::hideApplication() {
    application().SetVisible(false);
}

void SheetBuilder::showDefaultCursor() {
    application().SetCursor(workbook::kCursorDefault);
}

void SheetBuilder::resumeScreenUpdating() {
    application().SetScreenUpdating(true);
}

void SheetBuilder::resumeAlerts() {
    application().SetDisplayAlerts(true);
}

void SheetBuilder::resumeEvents() {
    application().SetEnableEvents(true);
}

void SheetBuilder::enableCancelKey() {
    application().SetEnableCancelKey(workbook::kCancelKeyInterrupt);
}

void SheetBuilder::layoutSheet(core::Store& store, const phonelist::PhoneList& list,
                               const RowWatcher& afterRow) {
    const report::PaperSettings paper = report::readPaperSettings(store);
    // Holds the rows after the first read, because a layout with fitted widths asks for them
    // twice. Widths and cells then come from the same rows, and the returned reference stays valid
    // until the layout ends.
    std::optional<phonelist::ContactRows> rows;
    layOut(
        *this,
        [&]() -> const phonelist::ContactRows& {
            if (!rows)
                rows = list.rows();
            return *rows;
        },
        [&store] { return phonelist::readSheetTitle(store); },
        [&store, &list] {
            // The clock is read when the layout reaches the date cell, not when the layout starts.
            return phonelist::lastUpdated(store, list,
                                          phonelist::lastUpdatedText(QDateTime::currentDateTime()));
        },
        paper, afterRow);
}

// The callbacks only refer to the arguments, which is enough because the layout calls them before
// it returns. No row watcher is passed, so this overload cannot be stopped between rows.
void SheetBuilder::layoutSheet(const phonelist::ContactRows& rows, const QString& title,
                               const QString& lastUpdated, const report::PaperSettings& paper) {
    layOut(
        *this, [&]() -> const phonelist::ContactRows& { return rows; }, [&] { return title; },
        [&] { return lastUpdated; }, paper);
}

void SheetBuilder::setColumnWidth(const QString& columns, double width) {
    application().Columns(columns).Select();
    application().Selection().SetColumnWidth(width);
}

void SheetBuilder::setRowHeight(const QString& rows, double height) {
    application().Rows(rows).Select();
    application().Selection().SetRowHeight(height);
}

// Writes to the active cell, so the address should name a single cell. That cell stays selected
// for the formatting that follows.
void SheetBuilder::setCellText(const QString& address, const QString& text) {
    application().Range(address).Select();
    application().ActiveCell().SetFormulaR1C1(text);
}

void SheetBuilder::setFontStyle(const QString& style, double size, int colorIndex) {
    const workbook::Font font = application().Selection().Font();
    font.SetFontStyle(style);
    font.SetSize(size);
    font.SetColorIndex(colorIndex);
}

void SheetBuilder::setInteriorColor(const QString& range, int colorIndex) {
    if (!range.isEmpty())
        application().Range(range).Select();
    application().Selection().Interior().SetColorIndex(colorIndex);
}

void SheetBuilder::setBorders(const QString& range, bool insideHorizontal, bool left, bool right,
                              bool top, bool bottom, bool insideVertical, int colorIndex) {
    if (!range.isEmpty())
        application().Range(range).Select();
    // The flags arrive in a different order from the one the edges are drawn in, so each is paired
    // with its edge here. An edge that is not wanted is left as it is rather than cleared, which
    // lets later calls draw over earlier ones.
    const std::pair<bool, int> edges[] = {{left, workbook::kEdgeLeft},
                                          {top, workbook::kEdgeTop},
                                          {bottom, workbook::kEdgeBottom},
                                          {right, workbook::kEdgeRight},
                                          {insideHorizontal, workbook::kInsideHorizontal},
                                          {insideVertical, workbook::kInsideVertical}};
    for (const auto& [wanted, edge] : edges) {
        if (wanted)
            setBorderEdge(edge, colorIndex);
    }
}

void SheetBuilder::setBorderEdge(int edge, int colorIndex) {
    const workbook::Border border = application().Selection().Borders(edge);
    border.SetLineStyle(workbook::kLineStyleContinuous);
    border.SetColorIndex(colorIndex);
}

void SheetBuilder::setUpPage(const report::PaperSettings& paper) {
    const workbook::PageSetup page = application().ActiveSheet().PageSetup();
    page.SetPrintArea(QString());
    // Margins are set in points, 72 to the inch: 0.7 inches is 50.4 points and 0.5 is 36.
    page.SetLeftMargin(application().InchesToPoints(0.7));
    page.SetRightMargin(application().InchesToPoints(0.7));
    page.SetTopMargin(application().InchesToPoints(0.5));
    page.SetBottomMargin(application().InchesToPoints(0.5));
    page.SetHeaderMargin(application().InchesToPoints(0));
    page.SetFooterMargin(application().InchesToPoints(0));
    page.SetPrintComments(workbook::kPrintNoComments);
    page.SetOrientation(report::orientationNumber(paper.orientation));
    page.SetPaperSize(report::paperSizeNumber(paper.paper));
    // Excel ignores the fit-to-pages settings while the zoom holds a percentage, so it is switched
    // off before they are set.
    page.SetZoom(QVariant(false));
    page.SetFitToPagesWide(1);
    if (paper.layout == report::Layout::OnePage) {
        page.SetFitToPagesTall(1);
        return;
    }
    // As many pages tall as the list needs, the header row on each and the page number at
    // the foot, clear of the paper's edge.
    page.SetFitToPagesTall(0);
    // Row 4 is where the layout writes the captions, so the two must change together.
    page.SetPrintTitleRows(QStringLiteral("$4:$4"));
    page.SetCenterFooter(QStringLiteral("Page &P of &N"));
    // Replaces the zero set above, now that there is a footer to print: 0.2 inches is 14.4 points.
    page.SetFooterMargin(application().InchesToPoints(0.2));
}

} // namespace report
