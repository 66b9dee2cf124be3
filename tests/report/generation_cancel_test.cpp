/*
 * Checks how a watched report run ends when its observer asks it to stop, and when it does not. A
 * scripted observer counts the checkpoints at which the run asks about cancelling and says yes at
 * a chosen one. The fixture carries out a run and copies what the windows recorded into its
 * members, which the tests read together with the folder, the dialogs, the engine and the table.
 * Runs within one test share all of these except the windows.
 */
#include "core/Services.h"
#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "report/sheet/PhoneListReport.h"
#include "report/sheet/RunProgress.h"
#include "report/sheet/WorkbookNameDraw.h"
#include "tests/support/PhoneListFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "workbook/automation/Engine.h"

#include <QFile>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Watches a run and asks it to stop at the given checkpoint (counted from 1; 0 never).
class ScriptedProgress : public report::RunProgress {
public:
    explicit ScriptedProgress(int cancelAt = 0) : m_cancelAt(cancelAt) {}

    void advance(int percent, const QString& stage) override {
        percents.push_back(percent);
        stages.push_back(stage);
    }
    bool cancelRequested() override {
        // The count goes up before the comparison, so the first checkpoint is 1 and a cancelAt of
        // 0 matches none. With 3 the answers are no, no, yes, and a fourth question would get no
        // again.
        ++asked;
        return asked == m_cancelAt;
    }
    void finished() override { ++finishedCalls; }

    std::vector<int> percents;
    QStringList stages;
    int asked = 0;
    int finishedCalls = 0;

private:
    int m_cancelAt;
};

class GenerationCancel : public ::testing::Test {
protected:
    void SetUp() override {
        m_environment.store().saveSetting(QStringLiteral("Last Updated"),
                                          QStringLiteral("1/2/2026 3:04:05 PM"));
        tests::installTable(m_list, tests::realisticRows());
        // Not the first row, so a cancelled run that walks the table without putting the position
        // back is caught.
        m_list.table().SetCurrentPosition(7);
        // Something of someone else's in the folder, which a cancelled run leaves alone.
        QFile other(m_temp.path() + QStringLiteral("/notes.txt"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("mine");
    }

    // The windows are local to a call, so what the checks need is copied to members before they
    // go. The pointer is set to Custom before the events are cleared: m_events then holds what
    // happened during the run, and m_pointerAfter can be compared with the pointer the run found.
    report::RunOutcome run(ScriptedProgress& progress) {
        tests::RecordingWindows windows;
        windows.setMousePointer(report::MousePointer::Custom);
        windows.events.clear();
        const report::RunOutcome outcome =
            report::generate(m_engine, m_list, windows.ports(), m_draw, m_services, &progress);
        m_events = windows.events;
        m_previewShown = windows.preview().shown;
        m_mainHidden = windows.mainHidden;
        m_pointerAfter = windows.mousePointer();
        return outcome;
    }

    tests::FreshEnvironment m_environment;
    workbook::Engine m_engine;
    tests::TemporaryFolder m_temp;
    phonelist::PhoneList m_list;
    report::NameDraw m_draw{core::system()};
    tests::ScriptedDialogs m_dialogs;
    // Built from m_environment and m_dialogs, so it must stay declared after both: members are
    // initialised in the order of declaration.
    const core::Services m_services = tests::quietServices(m_environment, m_dialogs);
    QStringList m_events;
    bool m_previewShown = false;
    bool m_mainHidden = false;
    std::optional<report::MousePointer> m_pointerAfter;
};

TEST_F(GenerationCancel, AWatchedRunThatGoesOnIsTheRunItWasAndReportsRisingProgress) {
    ScriptedProgress progress;
    EXPECT_EQ(run(progress), report::RunOutcome::Finished);
    EXPECT_TRUE(m_dialogs.boxes.empty());
    EXPECT_TRUE(m_previewShown);
    EXPECT_TRUE(m_mainHidden);
    EXPECT_EQ(m_events, (QStringList{"main pointer 11", "main pointer 0", "preview picture",
                                     "preview file", "preview show", "main hide"}));
    EXPECT_EQ(m_temp.entries().size(), 2) << m_temp.entries().join(' ').toStdString();
    EXPECT_EQ(progress.finishedCalls, 1);
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
    EXPECT_GE(progress.percents.back(), 90);
    EXPECT_LE(progress.percents.back(), 100);
    // Every row of the layout is a point where the run can stop.
    EXPECT_GT(progress.asked, m_list.table().RecordCount());
    // A stage is recorded with each advance, so repeats are dropped before the distinct names are
    // counted.
    progress.stages.removeDuplicates();
    EXPECT_EQ(progress.stages.size(), 5) << progress.stages.join(", ").toStdString();
}

TEST_F(GenerationCancel, CancelledAtAnyStepLeavesNothingWrittenAndReportsNothing) {
    // An uncancelled run counts the checkpoints, and the loop below cancels at each of them in
    // turn. This relies on runs over the same table asking equally often.
    ScriptedProgress counting;
    run(counting);
    const int checkpoints = counting.asked;
    // The counting run saved a workbook, which has to go or the check for notes.txt alone would
    // fail in the first round.
    for (const QString& entry : m_temp.entries())
        if (entry != QStringLiteral("notes.txt"))
            QFile::remove(m_temp.path() + '/' + entry);

    for (int at = 1; at <= checkpoints; ++at) {
        ScriptedProgress progress(at);
        EXPECT_EQ(run(progress), report::RunOutcome::Cancelled) << at;
        EXPECT_EQ(progress.asked, at) << "the run stops at the step it was asked to";
        EXPECT_EQ(progress.finishedCalls, 0) << at;
        EXPECT_EQ(m_temp.entries(), QStringList{"notes.txt"}) << at;
        // Boxes are not cleared between rounds, so one box would fail the later rounds too.
        EXPECT_TRUE(m_dialogs.boxes.empty()) << at;
        EXPECT_FALSE(m_previewShown) << at;
        EXPECT_FALSE(m_mainHidden) << at;
        EXPECT_EQ(m_pointerAfter, report::MousePointer::Custom)
            << at << ": the pointer the run found";
        EXPECT_EQ(m_engine.liveInstances(), 0) << at << ": an instance the run started is held";
        EXPECT_EQ(m_list.table().CurrentPosition(), 7) << at;
    }
}

TEST_F(GenerationCancel, StepsThatWouldHaveFailedAfterTheCancelAreNotReported) {
    // Saving fails; a run stopped before it gets there says nothing of it.
    m_engine =
        workbook::Engine(workbook::FaultPlan().failOperation(workbook::Operation::WorkbookSaveAs));
    ScriptedProgress progress(3);
    EXPECT_EQ(run(progress), report::RunOutcome::Cancelled);
    EXPECT_TRUE(m_dialogs.boxes.empty());

    ScriptedProgress goingOn;
    // Finished means not cancelled: the failed save shows up as a box and does not change the
    // outcome.
    EXPECT_EQ(run(goingOn), report::RunOutcome::Finished);
    EXPECT_FALSE(m_dialogs.boxes.empty()) << "the same run not stopped reports the failure";
}

} // namespace
