/*
 * Checks that a drawn number decides whether the home page opens and that an address in the store
 * is used when there is one. The functions for drawing and opening are replaced, so no browser
 * starts, and the store belongs to a fresh environment.
 */
#include "ui/main/HomePageVisit.h"

#include "core/Services.h"

#include "core/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Services that record what would open and draw what the test says, on the environment's
// store.
struct RecordingServices {
    std::vector<QUrl> opened;
    core::Services services = core::system();
    explicit RecordingServices(const tests::FreshEnvironment& env) {
        services.store = env.sharedStore();
        // The lambda keeps `this`, so the object must stay where it was made: a copy's services
        // would still record into the first one's list.
        services.openUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
    }
    void draw(int drawn) {
        services.drawPercent = [drawn] { return drawn; };
    }
};

} // namespace

TEST(HomePageVisit, OpensTheMakersPageExactlyWhenSevenIsDrawn) {
    tests::FreshEnvironment env;
    RecordingServices world(env);
    // The neighbours 6 and 8 rule out a range around 7, and 70 rules out a match on the digit.
    for (int drawn : {1, 6, 8, 70, 100}) {
        world.draw(drawn);
        ui::openAtRandom(world.services);
    }
    EXPECT_TRUE(world.opened.empty());
    world.draw(7);
    ui::openAtRandom(world.services);
    ASSERT_EQ(world.opened.size(), 1u);
    EXPECT_EQ(world.opened[0], QUrl(QStringLiteral("https://www.example.org/")));
}

TEST(HomePageVisit, OpensTheConfiguredAddressAndIgnoresAFailingBrowser) {
    tests::FreshEnvironment env;
    env.store().saveSetting(QStringLiteral("HomePage"),
                            QStringLiteral("https://maker.example.net/list"));
    int calls = 0;
    core::Services world = core::system();
    world.store = env.sharedStore();
    world.openUrl = [&](const QUrl& url) {
        ++calls;
        EXPECT_EQ(url.toString(), QStringLiteral("https://maker.example.net/list"));
        // False reports a failed opening; the count of 1 afterwards shows that it is not tried
        // again.
        return false;
    };
    world.drawPercent = [] { return 7; };
    ui::openAtRandom(world);
    EXPECT_EQ(calls, 1);
}
