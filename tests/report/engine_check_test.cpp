/*
 * Checks checkEngineAvailable with an engine passed in: a default one must raise no dialog and
 * keep no instance, and one whose fault plan fails starting must raise one box with the expected
 * wording.
 */
#include "report/sheet/EngineCheck.h"

#include "tests/support/ScriptedDialogs.h"
#include "workbook/automation/Engine.h"

#include <gtest/gtest.h>

TEST(checkEngineAvailable, SaysNothingWhenAnInstanceStarts) {
    tests::ScriptedDialogs dialogs;
    const workbook::Engine engine;
    report::checkEngineAvailable(engine, dialogs);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(engine.liveInstances(), 0) << "the instance is let go at once";
}

TEST(checkEngineAvailable, TellsTheUserWhenNoInstanceStarts) {
    tests::ScriptedDialogs dialogs;
    report::checkEngineAvailable(workbook::Engine(workbook::FaultPlan().failStarting()), dialogs);
    // Fatal because the checks below index boxes[0].
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("Excel is not installed on this computer. You need to have it "
                             "installed to use this software."));
    EXPECT_EQ(dialogs.boxes[0].style, core::OkOnly);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Brindlemark"));
}
