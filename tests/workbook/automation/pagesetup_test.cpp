/*
 * Checks that page settings written through the automation PageSetup object reach the sheet's
 * stored data and read back in the expected form. The fixture's page handle does the writing, and
 * data() shows the record behind it. Refused values must raise AutomationError and leave that
 * record as it was. A handle whose sheet has been deleted must refuse use as well.
 */
#include "workbook/automation/Application.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/PageSetup.h"
#include "workbook/automation/Workbook.h"

#include <gtest/gtest.h>

namespace {

class PageSetupTest : public ::testing::Test {
protected:
    std::shared_ptr<workbook::Application> app = workbook::Application::create();
    std::shared_ptr<workbook::Workbook> book = app->Workbooks().Add(1);
    // Members are built in the order they are declared, and this one needs the active sheet of the
    // workbook added just above, so the three cannot be swapped.
    workbook::PageSetup page = app->ActiveSheet().PageSetup();
    // Returns a reference to the live record, so a before and after comparison needs a copy.
    const workbook::PageSetupData& data() { return book->data().sheets[0].page; }
};

TEST_F(PageSetupTest, TheListPageIsKept) {
    page.SetPrintArea("");
    page.SetLeftMargin(app->InchesToPoints(0.7));
    page.SetRightMargin(app->InchesToPoints(0.7));
    page.SetTopMargin(app->InchesToPoints(0.5));
    page.SetBottomMargin(app->InchesToPoints(0.5));
    page.SetHeaderMargin(app->InchesToPoints(0));
    page.SetFooterMargin(app->InchesToPoints(0));
    page.SetPrintComments(workbook::kPrintNoComments);
    page.SetOrientation(workbook::kLandscape);
    page.SetPaperSize(workbook::kPaperA4);
    page.SetZoom(false);
    page.SetFitToPagesWide(1);
    page.SetFitToPagesTall(1);
    EXPECT_EQ(data().printArea, "");
    // A point is 1/72 inch: 0.7 inch gives 0.7 * 72 = 50.4, and 0.5 inch gives 36.
    EXPECT_DOUBLE_EQ(data().leftMargin, 50.4);
    EXPECT_DOUBLE_EQ(data().rightMargin, 50.4);
    EXPECT_DOUBLE_EQ(data().topMargin, 36);
    EXPECT_DOUBLE_EQ(data().bottomMargin, 36);
    EXPECT_DOUBLE_EQ(data().headerMargin, 0);
    EXPECT_DOUBLE_EQ(data().footerMargin, 0);
    EXPECT_EQ(data().printComments, workbook::kPrintNoComments);
    EXPECT_EQ(data().orientation, workbook::kLandscape);
    EXPECT_EQ(data().paperSize, workbook::kPaperA4);
    EXPECT_FALSE(data().zoomEnabled);
    // While fitting to pages is on, Zoom reads back as false and not as a number.
    EXPECT_EQ(page.Zoom(), QVariant(false));
    EXPECT_EQ(page.FitToPagesWide(), 1);
    EXPECT_EQ(page.FitToPagesTall(), 1);
    EXPECT_DOUBLE_EQ(page.LeftMargin(), 50.4);
    EXPECT_EQ(page.Orientation(), workbook::kLandscape);
}

TEST_F(PageSetupTest, AZoomPercentageTurnsFittingOff) {
    // Starts with fitting on, so that the 75 has to switch zoomEnabled back by itself.
    page.SetZoom(false);
    page.SetZoom(75);
    EXPECT_TRUE(data().zoomEnabled);
    EXPECT_EQ(data().zoom, 75);
    EXPECT_EQ(page.Zoom(), QVariant(75));
}

TEST_F(PageSetupTest, ThePrintAreaIsStoredInAbsoluteForm) {
    page.SetPrintArea("b4:i34");
    EXPECT_EQ(page.PrintArea(), "$B$4:$I$34");
}

TEST_F(PageSetupTest, PrintTitlesAreWholeRowsInAbsoluteFormAndTheFooterIsKept) {
    page.SetPrintTitleRows("4:4");
    EXPECT_EQ(page.PrintTitleRows(), QStringLiteral("$4:$4"));
    page.SetPrintTitleRows("$1:$3");
    EXPECT_EQ(data().printTitleRows, QStringLiteral("$1:$3"));
    // B4 is a valid cell address but not whole rows, so it is refused just as plain nonsense is,
    // and $1:$3 stays.
    EXPECT_THROW(page.SetPrintTitleRows("B4"), workbook::AutomationError);
    EXPECT_THROW(page.SetPrintTitleRows("nonsense"), workbook::AutomationError);
    EXPECT_EQ(page.PrintTitleRows(), QStringLiteral("$1:$3"));
    page.SetPrintTitleRows("");
    EXPECT_TRUE(data().printTitleRows.isEmpty());

    page.SetCenterFooter("Page &P of &N");
    EXPECT_EQ(page.CenterFooter(), QStringLiteral("Page &P of &N"));
    EXPECT_THROW(page.SetCenterFooter(QString(254, 'x')), workbook::AutomationError);
    EXPECT_EQ(data().centerFooter, QStringLiteral("Page &P of &N"));
}

TEST_F(PageSetupTest, ImpossibleValuesAreRefusedAndChangeNothing) {
    // Must be a copy: a reference would compare the record with itself at the end and always pass.
    const workbook::PageSetupData before = data();
    EXPECT_THROW(page.SetZoom(true), workbook::AutomationError);
    EXPECT_THROW(page.SetZoom(9), workbook::AutomationError);
    EXPECT_THROW(page.SetZoom(401), workbook::AutomationError);
    EXPECT_THROW(page.SetZoom("big"), workbook::AutomationError);
    EXPECT_THROW(page.SetOrientation(3), workbook::AutomationError);
    EXPECT_THROW(page.SetPrintComments(2), workbook::AutomationError);
    EXPECT_THROW(page.SetLeftMargin(-1), workbook::AutomationError);
    EXPECT_THROW(page.SetPaperSize(0), workbook::AutomationError);
    EXPECT_THROW(page.SetFitToPagesWide(-1), workbook::AutomationError);
    EXPECT_THROW(page.SetPrintArea("nowhere"), workbook::AutomationError);
    EXPECT_EQ(data(), before);
}

TEST_F(PageSetupTest, APageSetupOfADeletedSheetRefusesUse) {
    // The fixture's workbook has one sheet, so Item(2) below can only come from this new workbook,
    // which is now the active one.
    app->Workbooks().Add(2);
    const auto second = app->Sheets().Item(2).PageSetup();
    app->Sheets().Item(2).Delete();
    EXPECT_THROW(second.SetOrientation(workbook::kLandscape), workbook::AutomationError);
}

} // namespace
