/*
 * Checks that an Engine starts independent instances, hands its FaultPlan to them and counts those
 * still alive. start() returns a shared Application, and liveInstances() follows how long such
 * pointers are held, not whether Quit was called. Copies of an engine share one count, while
 * separately made engines have separate ones.
 */
#include "workbook/automation/Engine.h"

#include "workbook/automation/Application.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/FaultPlan.h"
#include "workbook/automation/Workbook.h"

#include <gtest/gtest.h>

namespace {

using workbook::AutomationError;
using workbook::Engine;
using workbook::FaultPlan;
using workbook::Operation;

TEST(Engine, TheInstalledEngineStartsWorkingInstancesWithThreeSheetsANewWorkbook) {
    const Engine engine;
    const auto first = engine.start();
    const auto second = engine.start();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->Visible());
    EXPECT_EQ(first->Workbooks().Count(), 0);
    EXPECT_EQ(first->Workbooks().Add()->Sheets().Count(), 3);
    EXPECT_EQ(second->Workbooks().Count(), 0);
}

TEST(Engine, EveryInstanceFollowsThePlan) {
    const Engine engine(FaultPlan()
                            .failOperation(Operation::WorkbookSaveAs)
                            .failOperation(Operation::RangeFormulaR1C1, 1)
                            .setSheetsInNewWorkbook(1));
    // The second round shows that the one write let through is counted afresh for each instance,
    // not used up by the first.
    for (int instance = 0; instance < 2; ++instance) {
        const auto app = engine.start();
        const auto book = app->Workbooks().Add();
        EXPECT_EQ(book->Sheets().Count(), 1) << instance;
        EXPECT_NO_THROW(app->Range("A1").SetFormulaR1C1("first")) << instance;
        EXPECT_THROW(app->Range("A2").SetFormulaR1C1("second"), AutomationError) << instance;
        EXPECT_THROW(book->SaveAs("/nowhere.xls"), AutomationError) << instance;
    }
}

TEST(Engine, APlanCanKeepEveryInstanceFromStarting) {
    const Engine engine(FaultPlan().failStarting());
    try {
        engine.start();
        FAIL() << "an instance started";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.description().contains("could not be started")) << e.what();
    }
    // A start that failed must not be counted as a living instance.
    EXPECT_EQ(engine.liveInstances(), 0);
    EXPECT_NE(Engine().start(), nullptr) << "another engine is not touched";
}

TEST(Engine, CountsTheInstancesStillHeldByAnyoneAcrossItsCopies) {
    const Engine engine;
    const Engine copy = engine;
    EXPECT_EQ(engine.liveInstances(), 0);
    auto first = engine.start();
    auto second = copy.start();
    EXPECT_EQ(engine.liveInstances(), 2);
    EXPECT_EQ(copy.liveInstances(), 2);
    second->Quit();
    EXPECT_EQ(engine.liveInstances(), 2) << "a quit instance still held counts";
    // Releasing the last pointer, not Quit, brings the count from 2 down to 1.
    second.reset();
    EXPECT_EQ(engine.liveInstances(), 1);
    // A workbook keeps no instance alive.
    const auto book = first->Workbooks().Add();
    first.reset();
    // Asked through the copy, although engine started this instance, because both see the same
    // count.
    EXPECT_EQ(copy.liveInstances(), 0);
    EXPECT_EQ(Engine().liveInstances(), 0);
    // Held in a variable so that the instance is alive while engine is asked, which makes the 0
    // meaningful.
    const auto other = Engine().start();
    EXPECT_EQ(engine.liveInstances(), 0) << "another engine's instances are its own";
}

} // namespace
