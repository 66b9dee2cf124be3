/*
 * Drives Application and the workbooks, sheets and ranges reached through it, covering normal use,
 * refused calls and planned failures. Application::create returns a shared instance,
 * Workbooks().Add() gives it an active workbook, and Range, Cells or ActiveSheet then work on that
 * workbook. Handles taken this way can outlive the instance or the workbook, and must then refuse
 * use with a message. A FaultPlan is handed over at creation and decides which operations of that
 * instance fail, and after how many calls.
 */
#include "workbook/automation/Application.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/Border.h"
#include "workbook/automation/FaultPlan.h"
#include "workbook/automation/Font.h"
#include "workbook/automation/Workbook.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using workbook::Application;
using workbook::AutomationError;
using workbook::FaultPlan;
using workbook::Operation;

// The text of the AutomationError that call throws; fails the test when it throws none.
QString errorOf(const std::function<void()>& call) {
    // Only an AutomationError is turned into text; an exception of another type passes through and
    // ends the test.
    try {
        call();
    } catch (const AutomationError& e) {
        return e.description();
    }
    // ADD_FAILURE records the failure and carries on, which a function returning a value needs,
    // since FAIL returns without one. The caller then compares an empty text.
    ADD_FAILURE() << "no AutomationError";
    return {};
}

class ApplicationTest : public ::testing::Test {};

TEST_F(ApplicationTest, EachCreateIsANewInvisibleInstanceWithNoWorkbook) {
    const auto first = Application::create();
    const auto second = Application::create();
    // Both instances are still held here, so two different pointers really mean two objects.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->DefaultProperty(), "Microsoft Excel");
    EXPECT_FALSE(first->Visible());
    EXPECT_EQ(first->Workbooks().Count(), 0);
    first->Workbooks().Add();
    EXPECT_EQ(first->Workbooks().Count(), 1);
    // Adding to the first instance must not show up in the second.
    EXPECT_EQ(second->Workbooks().Count(), 0);
}

TEST_F(ApplicationTest, SwitchesKeepWhatTheyAreSet) {
    const auto app = Application::create();
    EXPECT_TRUE(app->ScreenUpdating());
    EXPECT_TRUE(app->DisplayAlerts());
    EXPECT_TRUE(app->EnableEvents());
    EXPECT_EQ(app->EnableCancelKey(), workbook::kCancelKeyInterrupt);
    EXPECT_EQ(app->Cursor(), workbook::kCursorDefault);
    // Each switch gets a value other than its default, so the getters below cannot pass by
    // returning the default.
    app->SetScreenUpdating(false);
    app->SetDisplayAlerts(false);
    app->SetEnableEvents(false);
    app->SetEnableCancelKey(workbook::kCancelKeyDisabled);
    app->SetCursor(workbook::kCursorWait);
    app->SetVisible(true);
    EXPECT_FALSE(app->ScreenUpdating());
    EXPECT_FALSE(app->DisplayAlerts());
    EXPECT_FALSE(app->EnableEvents());
    EXPECT_EQ(app->EnableCancelKey(), workbook::kCancelKeyDisabled);
    EXPECT_EQ(app->Cursor(), workbook::kCursorWait);
    EXPECT_TRUE(app->Visible());
    EXPECT_TRUE(errorOf([&] { app->SetCursor(7); }).contains("Cursor"));
    EXPECT_TRUE(errorOf([&] { app->SetEnableCancelKey(3); }).contains("EnableCancelKey"));
    // The refused value 7 must leave the earlier setting in place.
    EXPECT_EQ(app->Cursor(), workbook::kCursorWait);
}

TEST_F(ApplicationTest, InchesToPointsCountsSeventyTwoToTheInch) {
    const auto app = Application::create();
    // 0.7 * 72 = 50.4; the comparison allows for the rounding of doubles.
    EXPECT_DOUBLE_EQ(app->InchesToPoints(0.7), 50.4);
    EXPECT_DOUBLE_EQ(app->InchesToPoints(0.5), 36.0);
    EXPECT_DOUBLE_EQ(app->InchesToPoints(0), 0.0);
}

TEST_F(ApplicationTest, CreationCanBeMadeToFail) {
    const FaultPlan noStart = FaultPlan().failStarting();
    EXPECT_TRUE(errorOf([&] { Application::create(noStart); }).contains("could not be started"));
    // The failure belongs to the plan passed in, so creating without a plan, or with an empty one,
    // still works.
    EXPECT_NE(Application::create(), nullptr);
    EXPECT_NE(Application::create(FaultPlan()), nullptr);
}

TEST_F(ApplicationTest, AddGivesThreeSheetsAndMakesTheWorkbookActive) {
    const auto app = Application::create();
    const auto first = app->Workbooks().Add();
    const auto second = app->Workbooks().Add();
    EXPECT_EQ(app->Workbooks().Count(), 2);
    // Items count from 1 in the order of adding. With two workbooks, 0 and 3 are the nearest
    // indexes outside the range.
    EXPECT_EQ(app->Workbooks().Item(1), first);
    EXPECT_EQ(app->Workbooks().Item(2), second);
    ASSERT_EQ(second->Sheets().Count(), 3);
    EXPECT_EQ(second->Sheets().Item(1).Name(), "Sheet1");
    EXPECT_EQ(second->Sheets().Item(3).Name(), "Sheet3");
    EXPECT_EQ(app->ActiveSheet().workbook(), second);
    EXPECT_EQ(app->ActiveSheet().Name(), "Sheet1");
    EXPECT_TRUE(errorOf([&] { app->Workbooks().Item(3); }).contains("Subscript out of range"));
    EXPECT_TRUE(errorOf([&] { app->Workbooks().Item(0); }).contains("Subscript out of range"));
}

TEST_F(ApplicationTest, AddCanGiveOneSheet) {
    const auto app = Application::create();
    EXPECT_EQ(app->Workbooks().Add(1)->Sheets().Count(), 1);
    // The plan changes only what Add gives without an argument: 1 sheet instead of 3. An explicit
    // count such as Add(2) still wins.
    const auto oneSheet = Application::create(FaultPlan().setSheetsInNewWorkbook(1));
    EXPECT_EQ(oneSheet->Workbooks().Add()->Sheets().Count(), 1);
    EXPECT_EQ(oneSheet->Workbooks().Add(2)->Sheets().Count(), 2);
    // The earlier Add(1) on this instance was for one workbook and leaves its default of 3 alone.
    EXPECT_EQ(app->Workbooks().Add()->Sheets().Count(), 3);
    EXPECT_TRUE(errorOf([&] { app->Workbooks().Add(0); }).contains("1 to 255"));
}

TEST_F(ApplicationTest, SheetOperationsWithoutAWorkbookAreRefused) {
    const auto app = Application::create();
    // Pairs the member name expected in the message with the call that should produce it, so the
    // loop can check that the refusal names the right member.
    const std::vector<std::pair<QString, std::function<void()>>> calls = {
        {"Cells", [&] { app->Cells(); }},           {"Range", [&] { app->Range("B2"); }},
        {"Rows", [&] { app->Rows("1:1"); }},        {"Selection", [&] { app->Selection(); }},
        {"ActiveCell", [&] { app->ActiveCell(); }}, {"ActiveSheet", [&] { app->ActiveSheet(); }},
        {"Sheets", [&] { app->Sheets(); }},
    };
    for (const auto& [member, call] : calls) {
        const QString text = errorOf(call);
        EXPECT_TRUE(text.contains("'" + member + "'")) << text.toStdString();
        EXPECT_TRUE(text.contains("no workbook is open")) << text.toStdString();
    }
}

TEST_F(ApplicationTest, AQuitInstanceRefusesEverythingAndSaysWhy) {
    const auto app = Application::create();
    // These handles are taken while the instance still runs; after Quit there would be no way to
    // get them.
    const auto book = app->Workbooks().Add();
    const auto range = app->Range("B2");
    const auto sheet = app->ActiveSheet();
    // app keeps holding the object, so the refusals below come from the quit state and not from a
    // destroyed instance. A second Quit is refused as well.
    app->Quit();
    EXPECT_TRUE(app->hasQuit());
    const std::vector<std::function<void()>> calls = {
        [&] { app->DefaultProperty(); },
        [&] { app->SetScreenUpdating(true); },
        [&] { app->Workbooks(); },
        [&] { app->Cells(); },
        [&] { app->Quit(); },
        [&] { book->Sheets(); },
        [&] { book->SaveAs("/nowhere.xls"); },
        [&] { range.Select(); },
        [&] { range.SetFormulaR1C1("x"); },
        [&] { range.Font().SetSize(12); },
        [&] { sheet.Name(); },
    };
    for (const auto& call : calls)
        EXPECT_TRUE(errorOf(call).contains("disconnected from its clients"));
}

TEST_F(ApplicationTest, AnEndedInstanceLeavesItsWorkbookRefusingUse) {
    auto app = Application::create();
    const auto book = app->Workbooks().Add();
    const auto range = app->Range("A1");
    // Drops the test's pointer to the instance while book and range stay in scope. They must
    // notice that it is gone rather than reach into it.
    app.reset();
    EXPECT_TRUE(errorOf([&] { range.SetFormulaR1C1("x"); }).contains("disconnected"));
    EXPECT_TRUE(errorOf([&] { book->ActiveSheet(); }).contains("disconnected"));
}

TEST_F(ApplicationTest, ClosingAWorkbookForgetsItAndActivatesTheLastOneLeft) {
    const auto app = Application::create();
    const auto first = app->Workbooks().Add();
    const auto second = app->Workbooks().Add();
    // Taken while second is the active workbook, so the range belongs to second and becomes
    // unusable when that closes.
    const auto range = app->Range("B2");
    second->Close();
    EXPECT_TRUE(second->isClosed());
    EXPECT_EQ(app->Workbooks().Count(), 1);
    // With second gone, first becomes active again without being asked.
    EXPECT_EQ(app->ActiveSheet().workbook(), first);
    EXPECT_TRUE(errorOf([&] { range.Select(); }).contains("has been closed"));
    EXPECT_TRUE(errorOf([&] { second->Close(); }).contains("has been closed"));
}

TEST_F(ApplicationTest, AChosenOperationFailsWithItsOwnDescription) {
    // Without a count the operation fails from its first call on.
    const auto app = Application::create(FaultPlan().failOperation(Operation::RangeSelect));
    app->Workbooks().Add();
    EXPECT_EQ(errorOf([&] { app->Range("B6").Select(); }),
              "Method 'Select' of object 'Range' failed.");
    // The plan names Select alone, so writing to and reading from the same range go on working.
    app->Range("B6").SetFormulaR1C1("still works");
    EXPECT_EQ(app->Range("B6").FormulaR1C1(), "still works");
    const auto planless = Application::create();
    planless->Workbooks().Add();
    planless->Range("B6").Select();
    EXPECT_EQ(planless->ActiveCell().Address(), "$B$6");
}

TEST_F(ApplicationTest, AFailureCanLetTheFirstCallsThrough) {
    // The count is the number of calls let through: calls 1 and 2 return 3, calls 3 and 4 throw.
    // The failure lasts once it has begun.
    const auto app = Application::create(FaultPlan().failOperation(Operation::SheetsCount, 2));
    const auto book = app->Workbooks().Add();
    EXPECT_EQ(book->Sheets().Count(), 3);
    EXPECT_EQ(book->Sheets().Count(), 3);
    EXPECT_TRUE(errorOf([&] { book->Sheets().Count(); }).contains("'Count' of object 'Sheets'"));
    EXPECT_TRUE(errorOf([&] { book->Sheets().Count(); }).contains("'Count' of object 'Sheets'"));
}

TEST_F(ApplicationTest, APlanReachesOnlyTheInstancesStartedWithIt) {
    // One instance starts before the plan exists and another, on the last line, after it was used.
    // Neither may pick it up.
    const auto before = Application::create();
    const FaultPlan noAdding = FaultPlan().failOperation(Operation::WorkbooksAdd);
    const auto planned = Application::create(noAdding);
    EXPECT_NO_THROW(before->Workbooks().Add());
    EXPECT_EQ(errorOf([&] { planned->Workbooks().Add(); }),
              "Method 'Add' of object 'Workbooks' failed.");
    EXPECT_NO_THROW(Application::create()->Workbooks().Add());
}

TEST_F(ApplicationTest, EachInstanceOfAPlanCountsItsOwnCalls) {
    const FaultPlan plan = FaultPlan().failOperation(Operation::ApplicationInchesToPoints, 1);
    const auto first = Application::create(plan);
    EXPECT_NO_THROW(first->InchesToPoints(1));
    // The first instance has now used its one free call. The second, started from the same plan,
    // must still have its own, so the plan itself cannot hold the running count.
    EXPECT_THROW(first->InchesToPoints(1), AutomationError);
    const auto second = Application::create(plan);
    EXPECT_NO_THROW(second->InchesToPoints(1));
    EXPECT_THROW(second->InchesToPoints(1), AutomationError);
}

TEST_F(ApplicationTest, TheLaterCountForAnOperationReplacesTheEarlier) {
    // The entry that fails at once is replaced by one that lets two calls through. Were both kept,
    // the first call would already throw.
    const FaultPlan plan = FaultPlan()
                               .failOperation(Operation::ApplicationInchesToPoints)
                               .failOperation(Operation::ApplicationInchesToPoints, 2);
    ASSERT_EQ(plan.failingOperations().size(), 1u);
    const auto app = Application::create(plan);
    EXPECT_NO_THROW(app->InchesToPoints(1));
    EXPECT_NO_THROW(app->InchesToPoints(1));
    EXPECT_THROW(app->InchesToPoints(1), AutomationError);
}

TEST_F(ApplicationTest, EachCallEntersItsOperationOnce) {
    // A call that checked its name twice would use up a let-through early. Each case has an
    // instance of its own.
    std::shared_ptr<Application> app;
    // The lambdas capture app by reference, so they act on whichever instance the loop has just
    // stored there. The Delete case removes the last of three sheets, which leaves two for the
    // second call.
    const std::vector<std::pair<workbook::Operation, std::function<void()>>> calls = {
        {workbook::Operation::ApplicationCells, [&] { app->Cells(); }},
        {workbook::Operation::ApplicationRange, [&] { app->Range("B2"); }},
        {workbook::Operation::RangeSelect, [&] { app->Range("B2").Select(); }},
        {workbook::Operation::RangeFormulaR1C1, [&] { app->Range("B2").SetFormulaR1C1("x"); }},
        {workbook::Operation::FontSize, [&] { app->Range("B2").Font().SetSize(11); }},
        {workbook::Operation::BorderLineStyle,
         [&] { app->Range("B2").Borders(9).SetLineStyle(1); }},
        {workbook::Operation::WorksheetDelete,
         [&] { app->Sheets().Item(app->Sheets().Count()).Delete(); }},
    };
    for (const auto& [name, call] : calls) {
        // With one call let through, the first must pass and the second must throw. An operation
        // entered twice in one call would already throw at the first.
        app = Application::create(FaultPlan().failOperation(name, 1));
        app->Workbooks().Add();
        EXPECT_NO_THROW(call()) << workbook::operationName(name).toStdString();
        EXPECT_THROW(call(), AutomationError) << workbook::operationName(name).toStdString();
    }
}

} // namespace
