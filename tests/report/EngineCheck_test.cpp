/*
 * Runs checkEngineAvailable against scripted dialogs, once with instance creation working and once
 * with it forced to fail. The failure switch is static state on sheet::Application, so both tests
 * reset it.
 */
#include "report/EngineCheck.h"

#include "tests/support/ScriptedDialogs.h"
#include "workbook/automation/Application.h"

#include <gtest/gtest.h>

TEST(checkEngineAvailable, SaysNothingWhenAnInstanceStarts) {
    testsupport::ScriptedDialogs dialogs;
    sheet::Application::resetTestHooks();
    enginecheck::checkEngineAvailable(dialogs);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST(checkEngineAvailable, TellsTheUserWhenNoInstanceStarts) {
    testsupport::ScriptedDialogs dialogs;
    sheet::Application::setCreationFailsForTests(true);
    enginecheck::checkEngineAvailable(dialogs);
    // Reset comes before the assertions: a failing ASSERT_EQ returns at once, and the switch would
    // stay set for the tests that follow.
    sheet::Application::resetTestHooks();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("Excel is not installed on this computer. You need to have it "
                             "installed to use this software."));
    EXPECT_EQ(dialogs.boxes[0].style, 0);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Brindlemark"));
}
