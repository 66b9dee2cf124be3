/*
 * Pins down the wording of an error report and how a guarded procedure carries on after a failure.
 * The text tests call errorReportText directly with a store, a location and a line number. The
 * procedure tests hand throwing lambdas to GuardedProcedure and then read the boxes that
 * ScriptedDialogs gathered through the Services made by quietServices.
 */
#include "core/ErrorReport.h"

#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using tests::ScriptedDialogs;

TEST(ErrorReport, TextIsAssembledExactly) {
    tests::FreshEnvironment env;
    // The whole string is compared because its line ends differ: CR LF follows the description,
    // but two bare CRs stand before the request.
    EXPECT_EQ(core::errorReportText(env.store(), core::kStartCreatingTemplate, 106, "Boom"),
              QString("Boom\r\nin Quenwick11/29/2013.Form1.PushButton22_Click at line 106\r\r"
                      "Please email screenshot of this message to support@example.org"));
    // An empty description leaves the first line empty.
    EXPECT_TRUE(
        core::errorReportText(env.store(), core::kGenerationRun, 100, "").startsWith("\r\nin "));
    // The maker's own address, once the store names one.
    env.store().saveSetting("SupportAddress", "help@club.example");
    EXPECT_TRUE(core::errorReportText(env.store(), core::kGoBack, 104, "Boom")
                    .endsWith("Please email screenshot of this message to help@club.example"));
}

TEST(ErrorReport, LocationsNameObjectAndProcedureWithATrailingBlank) {
    const std::vector<std::pair<QString, QString>> cases = {
        {core::kRowCommand, "Form1.PushButton2_Click"},
        {core::kStartCreatingTemplate, "Form1.PushButton22_Click"},
        {core::kDeleteAll, "Form1.PushButton3_Click"},
        {core::kGenerationRun, "OrganizationalTelephoneList.GenerateReport0"},
        {core::kZoomIn, "Form2.PushButton1_Click"},
        {core::kZoomOut, "Form2.PushButton2_Click"},
        {core::kSaveResults, "Form2.PushButton6_Click"},
        {core::kGoBack, "Form2.PushButton8_Click"},
    };
    // The report puts "at line" straight after the location, so without the closing blank the two
    // would run together.
    for (const auto& [location, name] : cases)
        EXPECT_EQ(location, "in Quenwick11/29/2013." + name + " ");
}

TEST(GuardedProcedure, ReportsEachFailureWithItsLineAndGoesOn) {
    tests::FreshEnvironment env;
    ScriptedDialogs dialogs;
    const core::Services services = tests::quietServices(env, dialogs);
    core::GuardedProcedure proc(services, core::kGoBack);
    std::vector<int> ran;
    // The throw turns into a box and control comes back here, so the later lines still run and ran
    // ends as 102, 106.
    proc.line(100, [&] { throw std::runtime_error("first"); });
    proc.line(102, [&] { ran.push_back(102); });
    proc.line(104, [&] { throw std::runtime_error("second"); });
    proc.line(106, [&] { ran.push_back(106); });

    EXPECT_EQ(ran, (std::vector<int>{102, 106}));
    // Stops the test on a wrong count, as the checks below index both boxes.
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(
        "first\r\nin Quenwick11/29/2013.Form2.PushButton8_Click at line 100\r\r"));
    EXPECT_TRUE(dialogs.boxes[1].text.contains("at line 104"));
    EXPECT_EQ(dialogs.boxes[1].caption, "Application Error");
    EXPECT_EQ(dialogs.boxes[1].style, core::Exclamation);
    EXPECT_EQ(proc.reportsShown(), 2);
}

TEST(GuardedProcedure, AFailedConditionRunsTheBody) {
    tests::FreshEnvironment env;
    ScriptedDialogs dialogs;
    const core::Services services = tests::quietServices(env, dialogs);
    core::GuardedProcedure proc(services, core::kDeleteAll);
    bool bodyRan = false;
    // A condition that throws is reported and then counts as true, so the branch it guards is
    // taken.
    if (proc.test(100, []() -> bool { throw std::runtime_error("no"); }))
        bodyRan = true;
    EXPECT_TRUE(bodyRan);
    EXPECT_EQ(proc.currentLine(), 100);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
}

TEST(GuardedProcedure, ALoopWhoseTestKeepsFailingEnds) {
    tests::FreshEnvironment env;
    ScriptedDialogs dialogs;
    const core::Services services = tests::quietServices(env, dialogs);
    core::GuardedProcedure proc(services, core::kRowCommand);
    int bodies = 0;
    // The first failure counts as true and runs the body once; the second, straight after it,
    // gives false and ends the loop, hence one body and two boxes. The bound of 100 keeps a loop
    // that does not give up from hanging the test.
    while (proc.loopTest(108, []() -> bool { throw std::runtime_error("broken"); }) && bodies < 100)
        ++bodies;
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(dialogs.boxes.size(), 2u);
}

TEST(GuardedProcedure, ALoopRecoversAfterASingleFailure) {
    tests::FreshEnvironment env;
    ScriptedDialogs dialogs;
    const core::Services services = tests::quietServices(env, dialogs);
    core::GuardedProcedure proc(services, core::kRowCommand);
    int evaluations = 0;
    int bodies = 0;
    auto condition = [&]() -> bool {
        // Counted before the throw, so the third call moves past the failing number instead of
        // throwing again.
        ++evaluations;
        if (evaluations == 2)
            throw std::runtime_error("once");
        return evaluations < 5;
    };
    while (proc.loopTest(170, condition))
        ++bodies;
    EXPECT_EQ(bodies, 4); // evaluations 1, 2 (failed), 3, 4 run the body; 5 ends it
    EXPECT_EQ(dialogs.boxes.size(), 1u);
}

} // namespace
