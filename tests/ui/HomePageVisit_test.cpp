/*
 * Tests the random opening of a home page by replacing the number draw and the URL opener with
 * functions of the test. Only a draw of 7 may reach the opener, with either the default address or
 * the one stored under HomePage. Both replacements stay in force until reset, so each test that
 * sets them clears them again.
 */
#include "ui/HomePageVisit.h"

#include "core/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RandomHooks {
    std::vector<QUrl> opened;
    RandomHooks() {
        // The opener keeps this object's address, so the destructor has to clear it before the
        // vector goes.
        homepage::setUrlOpenerForTests([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~RandomHooks() {
        homepage::setRandomDrawForTests({});
        homepage::setUrlOpenerForTests({});
    }
};

} // namespace

TEST(HomePageVisit, OpensTheMakersPageExactlyWhenSevenIsDrawn) {
    testsupport::FreshEnvironment env;
    RandomHooks hooks;
    for (int drawn : {1, 6, 8, 70, 100}) {
        homepage::setRandomDrawForTests([drawn] { return drawn; });
        homepage::openAtRandom();
    }
    EXPECT_TRUE(hooks.opened.empty());
    homepage::setRandomDrawForTests([] { return 7; });
    homepage::openAtRandom();
    ASSERT_EQ(hooks.opened.size(), 1u);
    EXPECT_EQ(hooks.opened[0], QUrl(QStringLiteral("https://www.example.org/")));
}

TEST(HomePageVisit, OpensTheConfiguredAddressAndIgnoresAFailingBrowser) {
    testsupport::FreshEnvironment env;
    settings::SaveSetting(QStringLiteral("HomePage"),
                          QStringLiteral("https://maker.example.net/list"));
    int calls = 0;
    homepage::setUrlOpenerForTests([&](const QUrl& url) {
        ++calls;
        EXPECT_EQ(url.toString(), QStringLiteral("https://maker.example.net/list"));
        // A refusal from the browser must be passed over without a second attempt; calls stays at
        // 1.
        return false;
    });
    homepage::setRandomDrawForTests([] { return 7; });
    homepage::openAtRandom();
    homepage::setRandomDrawForTests({});
    homepage::setUrlOpenerForTests({});
    EXPECT_EQ(calls, 1);
}

TEST(HomePageVisit, RealDrawCoversOneToAHundredEvenlyOverTheDay) {
    // Slot 0 stays empty, so a drawn number is its own index and the minimum below starts at slot
    // 1.
    std::vector<int> counts(101, 0);
    constexpr int kSecondsPerDay = 86400;
    for (int seed = 0; seed < kSecondsPerDay; ++seed) {
        const int drawn = homepage::drawFromSeed(std::uint32_t(seed));
        ASSERT_GE(drawn, 1);
        ASSERT_LE(drawn, 100);
        ++counts[drawn];
    }
    // About one start in a hundred: 864 of the day's seeds, give or take a few dozen.
    EXPECT_GT(counts[7], 700);
    EXPECT_LT(counts[7], 1030);
    EXPECT_GT(*std::min_element(counts.begin() + 1, counts.end()), 600);
    EXPECT_NE(homepage::drawFromSeed(1), homepage::drawFromSeed(2)) << "the seed is used";
}
