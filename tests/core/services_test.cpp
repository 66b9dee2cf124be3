/*
 * Tests the number drawn from a seed and the dialogs that the services record carries. A fresh
 * record answers dialogs by itself, with values that agree to nothing and pick nothing. Once a
 * scripted set is assigned to its dialogs, the record and a copy made from it both ask that set,
 * which notes the boxes shown.
 */
#include "core/Services.h"

#include "tests/support/ScriptedDialogs.h"

#include <QPageLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(Services, RealDrawCoversOneToAHundredEvenlyOverTheDay) {
    // 101 slots let a drawn number serve as its own index. Slot 0 stays at zero, so the search for
    // the smallest count starts one further on.
    std::vector<int> counts(101, 0);
    constexpr int kSecondsPerDay = 86400;
    for (int seed = 0; seed < kSecondsPerDay; ++seed) {
        const int drawn = core::drawFromSeed(std::uint32_t(seed));
        ASSERT_GE(drawn, 1);
        ASSERT_LE(drawn, 100);
        ++counts[drawn];
    }
    // About one start in a hundred: 864 of the day's seeds, give or take a few dozen.
    EXPECT_GT(counts[7], 700);
    EXPECT_LT(counts[7], 1030);
    EXPECT_GT(*std::min_element(counts.begin() + 1, counts.end()), 600);
    EXPECT_NE(core::drawFromSeed(1), core::drawFromSeed(2)) << "the seed is used";
}

TEST(Services, DialogsAreAnsweredUnattendedUntilTheProgramPutsItsOwnIn) {
    core::Services system = core::system();
    core::DialogSeam& seam = system.dialogs;
    struct Case {
        int style;
        int answer;
    };
    // Boxes with YesNo come back as No and the others as Ok, whichever icon or default button is
    // added to the style.
    const Case cases[] = {
        {core::OkOnly, core::Ok},
        {core::Exclamation, core::Ok},
        {core::Information, core::Ok},
        {core::YesNo, core::No},
        {core::YesNo | core::Question | core::DefaultButton2, core::No},
        {core::YesNo | core::Exclamation, core::No},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::messageBox(seam, QStringLiteral("Go on?"), c.style), c.answer) << c.style;
    // An empty path, no value, -1 and false each tell the caller that nothing was chosen.
    EXPECT_EQ(seam.saveFileName(QStringLiteral("Save File"), QStringLiteral("All|*|"), {}),
              QString());
    EXPECT_EQ(seam.openFileName(QStringLiteral("Import"), QStringLiteral("All|*|")), QString());
    EXPECT_EQ(core::askSort(seam, {QStringLiteral("Last Name")}), std::nullopt);
    EXPECT_EQ(seam.textInput(QStringLiteral("Sheet Title"), QStringLiteral("Title:"), {}),
              std::nullopt);
    EXPECT_EQ(seam.choice(QStringLiteral("Which?"), QStringLiteral("Import"),
                          {QStringLiteral("Add"), QStringLiteral("Replace")}),
              -1);
    // The callback would do the drawing; it must not run when printing is declined.
    bool printed = false;
    EXPECT_FALSE(
        seam.print(QStringLiteral("Print"), QPageLayout(), 1, [&](QPrinter&) { printed = true; }));
    EXPECT_FALSE(printed);
}

TEST(Services, EveryCopyAsksTheSeamPutIn) {
    tests::ScriptedDialogs scripted;
    core::Services system = core::system();
    system.dialogs = scripted;
    const core::Services handedOn = system;
    // The answer is queued after the copy was made and still reaches it, so the seam refers back
    // to scripted and does not hold a queue of its own. scripted therefore has to outlive the
    // records.
    scripted.answerNext(core::Yes);
    EXPECT_EQ(core::messageBox(handedOn.dialogs, QStringLiteral("Go on?"), core::YesNo), core::Yes);
    core::messageBox(system.dialogs, QStringLiteral("Done."), core::OkOnly,
                     QStringLiteral("Information"));
    // One box was asked through the copy and one through the original; both land in the same list,
    // in call order.
    ASSERT_EQ(scripted.boxes.size(), 2u);
    EXPECT_EQ(scripted.boxes[0].caption, QStringLiteral("Brindlemark")) << "no caption: the title";
    EXPECT_EQ(scripted.boxes[1].caption, QStringLiteral("Information"));
}
