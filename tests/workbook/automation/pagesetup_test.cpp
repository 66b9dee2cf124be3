#include "workbook/automation/Application.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/PageSetup.h"
#include "workbook/automation/Workbook.h"

#include <gtest/gtest.h>

namespace {

class PageSetupTest : public ::testing::Test {
protected:
    std::shared_ptr<sheet::Application> app = sheet::Application::create();
    std::shared_ptr<sheet::Workbook> book = app->Workbooks().Add(1);
    sheet::PageSetup page = app->ActiveSheet().PageSetup();
    const sheet::PageSetupData& data() { return book->data().sheets[0].page; }
};

TEST_F(PageSetupTest, TheListPageIsKept) {
    page.SetPrintArea("");
    page.SetLeftMargin(app->InchesToPoints(0.7));
    page.SetRightMargin(app->InchesToPoints(0.7));
    page.SetTopMargin(app->InchesToPoints(0.5));
    page.SetBottomMargin(app->InchesToPoints(0.5));
    page.SetHeaderMargin(app->InchesToPoints(0));
    page.SetFooterMargin(app->InchesToPoints(0));
    page.SetPrintComments(sheet::kPrintNoComments);
    page.SetOrientation(sheet::kLandscape);
    page.SetPaperSize(sheet::kPaperA4);
    page.SetZoom(false);
    page.SetFitToPagesWide(1);
    page.SetFitToPagesTall(1);
    EXPECT_EQ(data().printArea, "");
    EXPECT_DOUBLE_EQ(data().leftMargin, 50.4);
    EXPECT_DOUBLE_EQ(data().rightMargin, 50.4);
    EXPECT_DOUBLE_EQ(data().topMargin, 36);
    EXPECT_DOUBLE_EQ(data().bottomMargin, 36);
    EXPECT_DOUBLE_EQ(data().headerMargin, 0);
    EXPECT_DOUBLE_EQ(data().footerMargin, 0);
    EXPECT_EQ(data().printComments, sheet::kPrintNoComments);
    EXPECT_EQ(data().orientation, sheet::kLandscape);
    EXPECT_EQ(data().paperSize, sheet::kPaperA4);
    EXPECT_FALSE(data().zoomEnabled);
    EXPECT_EQ(page.Zoom(), QVariant(false));
    EXPECT_EQ(page.FitToPagesWide(), 1);
    EXPECT_EQ(page.FitToPagesTall(), 1);
    EXPECT_DOUBLE_EQ(page.LeftMargin(), 50.4);
    EXPECT_EQ(page.Orientation(), sheet::kLandscape);
}

TEST_F(PageSetupTest, AZoomPercentageTurnsFittingOff) {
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
    EXPECT_THROW(page.SetPrintTitleRows("B4"), sheet::AutomationError);
    EXPECT_THROW(page.SetPrintTitleRows("nonsense"), sheet::AutomationError);
    EXPECT_EQ(page.PrintTitleRows(), QStringLiteral("$1:$3"));
    page.SetPrintTitleRows("");
    EXPECT_TRUE(data().printTitleRows.isEmpty());

    page.SetCenterFooter("Page &P of &N");
    EXPECT_EQ(page.CenterFooter(), QStringLiteral("Page &P of &N"));
    EXPECT_THROW(page.SetCenterFooter(QString(254, 'x')), sheet::AutomationError);
    EXPECT_EQ(data().centerFooter, QStringLiteral("Page &P of &N"));
}

TEST_F(PageSetupTest, ImpossibleValuesAreRefusedAndChangeNothing) {
    const sheet::PageSetupData before = data();
    EXPECT_THROW(page.SetZoom(true), sheet::AutomationError);
    EXPECT_THROW(page.SetZoom(9), sheet::AutomationError);
    EXPECT_THROW(page.SetZoom(401), sheet::AutomationError);
    EXPECT_THROW(page.SetZoom("big"), sheet::AutomationError);
    EXPECT_THROW(page.SetOrientation(3), sheet::AutomationError);
    EXPECT_THROW(page.SetPrintComments(2), sheet::AutomationError);
    EXPECT_THROW(page.SetLeftMargin(-1), sheet::AutomationError);
    EXPECT_THROW(page.SetPaperSize(0), sheet::AutomationError);
    EXPECT_THROW(page.SetFitToPagesWide(-1), sheet::AutomationError);
    EXPECT_THROW(page.SetPrintArea("nowhere"), sheet::AutomationError);
    EXPECT_EQ(data(), before);
}

TEST_F(PageSetupTest, APageSetupOfADeletedSheetRefusesUse) {
    app->Workbooks().Add(2);
    const auto second = app->Sheets().Item(2).PageSetup();
    app->Sheets().Item(2).Delete();
    EXPECT_THROW(second.SetOrientation(sheet::kLandscape), sheet::AutomationError);
}

} // namespace
