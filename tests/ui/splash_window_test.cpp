/*
 * Shows the splash window against a clock that the tests move themselves and checks when it
 * appears, which picture it picks, how it is laid out and how long it stays. splashShow() blocks
 * until its wait is over, so anything to be seen or clicked in between happens in the clock's
 * duringWait hook, which runs once per waiting step. What the check box stores is read back from
 * the settings store or tried out with a second window. One test at the end uses the real system
 * clock and a timer instead of the hook.
 */
#include "ui/splash/SplashWindow.h"

#include "core/SettingsStore.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "ui/splash/SplashClock.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <dirent.h>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A clock that moves on by a fixed step each time the wait lets events run, so a 4-second
// wait passes at once. It starts just short of a day, where a time-of-day reading would wrap.
class SteppingClock : public ui::SplashClock {
public:
    // With steps of 100 ms a 4-second wait takes 40 calls, provided the window asks for at least
    // that much each time.
    static constexpr std::chrono::nanoseconds kStep = 100ms;
    // 86399.9 s is one step short of the 86400 s of a day, so the very first step reaches the day
    // boundary.
    static constexpr std::chrono::nanoseconds kStart = 86399s + 900ms;

    std::chrono::nanoseconds now() const override { return m_now; }
    // The order matters: the count rises first, so the hook sees 1 on the first call; pending
    // events run next, so the hook meets a window that has handled them; time moves last. A span
    // shorter than a step advances the clock by that span only.
    void processEventsFor(std::chrono::nanoseconds span) override {
        ++calls;
        QCoreApplication::processEvents();
        if (duringWait)
            duringWait(calls);
        m_now += std::min(span, kStep);
    }

    std::chrono::nanoseconds waited() const { return m_now - kStart; }

    int calls = 0;
    // Receives the number of the current call, which lets a test act at a chosen moment of the
    // wait. May be empty.
    std::function<void(int)> duringWait;

private:
    std::chrono::nanoseconds m_now = kStart;
};

// Creates the missing parent folders first. The format is given explicitly, so a path without an
// extension works as well. Returns void because ASSERT_TRUE needs that.
void writePicture(const QString& path, int width, int height, QColor colour = Qt::red) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(path, "PNG"));
}

// The names of the folder's visible entries, in the order the file system lists them.
QStringList listingOrder(const QString& folder) {
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.')
            names << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

class SplashTest : public ::testing::Test {
protected:
    QString splashFolder() const { return env.programFolder() + QStringLiteral("/Splash"); }
    bool storeWritten() const { return QFileInfo::exists(env.settingsFile()); }
    QCheckBox* check1() { return splash.findChild<QCheckBox*>(QStringLiteral("Check1")); }
    QWidget* child(const char* name) { return splash.findChild<QWidget*>(QLatin1String(name)); }

    // Shows the window and notes what it looked like while it waited.
    void showAndWatch() {
        // The capture copies the hook already set, so a test's own hook still runs after the
        // visibility check. Tests must therefore set theirs before calling showAndWatch(). If the
        // wait never starts, visibleThroughout stays true and proves nothing by itself.
        clock.duringWait = [this, previous = clock.duringWait](int call) {
            visibleThroughout = visibleThroughout && splash.isVisible();
            if (previous)
                previous(call);
        };
        splash.splashShow();
    }

    tests::FreshEnvironment env;
    tests::ScriptedDialogs dialogs;
    // Not const, because one test exchanges the store while the window is up.
    core::Services services = tests::quietServices(env, dialogs);
    SteppingClock clock;
    // Declared after the services and the clock it is given, so it is destroyed before them.
    ui::SplashWindow splash{services, &clock};
    bool visibleThroughout = true;
};

TEST(SplashShow, ShowsExactlyWhenShowAgainReadsAsTheNumberZero) {
    struct Case {
        const char* stored; // nullptr: the key is absent
        bool shown;
    };
    // The value is compared as a number, so "0.0" counts as zero. Text that is no number, the
    // empty string included, does not, and a missing key behaves like zero.
    const Case cases[] = {{nullptr, true}, {"0", true},   {"0.0", true},      {"1", false},
                          {"2", false},    {"-1", false}, {"garbage", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        tests::FreshEnvironment fresh;
        writePicture(fresh.programFolder() + "/Splash/picture.png", 20, 10);
        if (c.stored)
            fresh.store().saveSetting(QStringLiteral("ShowAgain"), QString::fromLatin1(c.stored));
        const core::Services services = tests::quietServices(fresh);
        SteppingClock caseClock;
        ui::SplashWindow window(services, &caseClock);
        window.splashShow();
        // The window is hidden again by the time splashShow() returns, so the clock's calls are
        // the evidence that it was shown at all.
        EXPECT_EQ(caseClock.calls > 0, c.shown);
        EXPECT_EQ(window.picturePath().isEmpty(), !c.shown);
        EXPECT_FALSE(window.isVisible());
        // Showing the window must not write anything: a stored value stays as it was, and without
        // one no settings file may appear.
        if (c.stored)
            EXPECT_EQ(fresh.store().getSetting(QStringLiteral("ShowAgain")), QString(c.stored));
        else
            EXPECT_FALSE(QFileInfo::exists(fresh.settingsFile()));
    }
}

// In each case the window has to give up at once: no waiting step, no picture path and no settings
// file. Only the first file counts, so a bad one is not skipped in favour of the next.
TEST(SplashShow, ShowsNothingWithoutALoadableFirstFile) {
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> prepare;
    };
    const Case cases[] = {
        {"no folder", [](const QString&) {}},
        {"an empty folder", [](const QString& folder) { QDir().mkpath(folder); }},
        {"only sub-folders",
         [](const QString& folder) {
             // A folder with a picture's name must not be taken for a picture, nor may the search
             // go down into sub-folders.
             QDir().mkpath(folder + "/picture.png");
             writePicture(folder + "/inner/picture.png", 20, 10);
         }},
        {"only a hidden file",
         [](const QString& folder) { writePicture(folder + "/.picture.png", 20, 10); }},
        {"a file named like the folder",
         [](const QString& folder) { writePicture(folder, 20, 10); }},
        {"a first file that is no picture",
         [](const QString& folder) {
             for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
                 writePicture(folder + '/' + name, 20, 10);
             // Spoils whichever picture the file system lists first; the other three would still
             // load, so showing one of them would fail the case.
             tests::writeFile(folder + '/' + listingOrder(folder).first(), "not a picture\n");
         }},
        {"a first file that is empty",
         [](const QString& folder) { tests::writeFile(folder + "/empty.bmp", QByteArray()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tests::FreshEnvironment fresh;
        c.prepare(fresh.programFolder() + "/Splash");
        const core::Services services = tests::quietServices(fresh);
        SteppingClock caseClock;
        ui::SplashWindow window(services, &caseClock);
        window.splashShow();
        EXPECT_EQ(caseClock.calls, 0);
        EXPECT_TRUE(window.picturePath().isEmpty());
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(QFileInfo::exists(fresh.settingsFile()));
    }
}

TEST_F(SplashTest, ShowsOnlyTheFirstFileTheFolderListsPastSubFolders) {
    // Created neither in name order nor in its reverse, so that neither a sorted listing nor
    // one by age is likely to pick the file the file system lists first.
    const QStringList names = {"m.png", "c.png", "x.png", "a.png",
                               "q.png", "f.png", "t.png", "j.png"};
    // The width tells the pictures apart: "f.png" has index 5 and is 15 pixels wide.
    for (int i = 0; i < names.size(); ++i)
        writePicture(splashFolder() + '/' + names[i], 10 + i, 10);
    // Sub-folders until one is listed before every file, where the file system's order allows.
    QStringList folders;
    // Stops as soon as a folder heads the listing, or after 64 attempts, since some file systems
    // may never put one there.
    while (folders.size() < 64 && !folders.contains(listingOrder(splashFolder()).first())) {
        folders << QStringLiteral("folder%1.png").arg(folders.size());
        QDir().mkpath(splashFolder() + '/' + folders.last());
    }
    // Read again after the folders were added, as new entries can change the order of the old
    // ones.
    QStringList listed = listingOrder(splashFolder());
    for (const QString& folder : folders)
        listed.removeAll(folder);
    ASSERT_EQ(listed.size(), names.size());
    const QString first = listed.first();

    showAndWatch();

    EXPECT_EQ(splash.picturePath(), splashFolder() + '/' + first);
    const auto* image1 = splash.findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(image1, nullptr);
    EXPECT_EQ(image1->pixmap().width(), 10 + names.indexOf(first));
    // At 15 twips to the pixel, a picture 15 pixels wide gives a layout width of 225.
    EXPECT_EQ(splash.twipsLayout().width, (10 + names.indexOf(first)) * 15);
}

// The window is 300 twips taller than the picture, 3300 for 3000, and the image area covers that
// strip too. The right and bottom lines sit 10 twips inside the edge, at 3990 and 3290, and the
// lines run on to 10000, past this window's edges.
TEST(SplashLayout, FramesAPictureOf4000By3000Twips) {
    const ui::SplashLayout layout = ui::SplashLayout::forPicture(4000, 3000);
    EXPECT_EQ(layout.width, 4000);
    EXPECT_EQ(layout.height, 3300);
    EXPECT_EQ(layout.image.left, 0);
    EXPECT_EQ(layout.image.top, 0);
    EXPECT_EQ(layout.image.height, 3300);
    EXPECT_EQ(layout.check.top, 2905);
    EXPECT_EQ(layout.check.left, 120);
    EXPECT_EQ(layout.check.width, 4215);
    EXPECT_EQ(layout.check.height, 375);
    struct Expected {
        double x1, y1, x2, y2;
    };
    const Expected lines[] = {
        {0, 0, 0, 10000}, {0, 0, 10000, 0}, {3990, 0, 3990, 10000}, {0, 3290, 10000, 3290}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(layout.lines[i].x1, lines[i].x1);
        EXPECT_EQ(layout.lines[i].y1, lines[i].y1);
        EXPECT_EQ(layout.lines[i].x2, lines[i].x2);
        EXPECT_EQ(layout.lines[i].y2, lines[i].y2);
    }
}

// 400 x 200 pixels is 6000 x 3000 twips: window 6000 x 3300 (400 x 220 pixels), check box top
// 2905 (194 pixels), right line at 5990 (pixel column 399), bottom line at 3290 (pixel row
// 219).
TEST_F(SplashTest, LaysTheWindowOutAroundItsPictureInPixels) {
    writePicture(splashFolder() + "/picture.png", 400, 200, Qt::red);
    QImage seen;
    QRect seenGeometry;
    // The picture of the window is taken on the first waiting step, because after showAndWatch()
    // it is hidden again.
    clock.duringWait = [&](int call) {
        if (call == 1) {
            seen = splash.grab().toImage();
            seenGeometry = splash.frameGeometry();
        }
    };
    showAndWatch();

    const ui::SplashLayout& layout = splash.twipsLayout();
    EXPECT_EQ(layout.width, 6000);
    EXPECT_EQ(layout.height, 3300);
    EXPECT_EQ(layout.check.top, 2905);
    EXPECT_EQ(layout.lines[2].x1, 5990);
    EXPECT_EQ(layout.lines[3].y1, 3290);

    EXPECT_EQ(splash.size(), QSize(400, 220));
    EXPECT_EQ(child("Image1")->geometry(), QRect(0, 0, 400, 220));
    // From twips at 15 to the pixel: 120 gives 8, 2905 gives 193.67 and rounds to 194, 4215 gives
    // 281 and 375 gives 25.
    EXPECT_EQ(child("Check1")->geometry(), QRect(8, 194, 281, 25));
    EXPECT_EQ(child("Line1")->geometry().left(), 0);
    EXPECT_EQ(child("Line2")->geometry().top(), 0);
    EXPECT_EQ(child("Line3")->geometry().left(), 399);
    EXPECT_EQ(child("Line4")->geometry().top(), 219);
    for (const char* name : {"Line1", "Line2", "Line3", "Line4"}) {
        const QRect line = child(name)->geometry();
        // Whichever way a line runs, its shorter side must be a single pixel and its far end must
        // lie beyond the window, whose last column is 399.
        EXPECT_EQ(std::min(line.width(), line.height()), 1) << name;
        EXPECT_GE(std::max(line.right(), line.bottom()), 400) << name;
    }

    ASSERT_EQ(seen.size(), QSize(400, 220));
    const QColor frame = child("Line1")->palette().color(QPalette::Window);
    // Should the frame be white, the edge pixels could not be told from the background, so this is
    // checked before they are compared.
    EXPECT_NE(frame, QColor(Qt::white));
    EXPECT_EQ(seen.pixelColor(200, 100), QColor(Qt::red));
    EXPECT_EQ(seen.pixelColor(350, 205), QColor(Qt::white)); // the strip below the picture
    // One point in the middle of each edge: left, top, right and bottom.
    for (const QPoint edge : {QPoint(0, 100), QPoint(200, 0), QPoint(399, 100), QPoint(200, 219)})
        EXPECT_EQ(seen.pixelColor(edge), frame) << edge.x() << "," << edge.y();
    // The pixel just inside the right line is picture again, which shows that the line is one
    // pixel wide on screen too.
    EXPECT_EQ(seen.pixelColor(398, 100), QColor(Qt::red));
    EXPECT_EQ(seen.pixelColor(200, 218), QColor(Qt::white)); // the check box's own background

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Centres of even-sized rectangles fall between pixels, so a difference of one from rounding
    // is allowed.
    EXPECT_LE((seenGeometry.center() - screen->geometry().center()).manhattanLength(), 1);
}

TEST_F(SplashTest, IsAFramelessWhiteWindowWithItsCheckBox) {
    writePicture(splashFolder() + "/picture.png", 400, 200);
    showAndWatch();
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("Brindlemark"));
    EXPECT_EQ(splash.palette().color(QPalette::Window), QColor(Qt::white));
    QCheckBox* box = check1();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Hide this at next startup"));
    EXPECT_EQ(box->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(box->font().pointSize(), 9);
    EXPECT_TRUE(box->font().bold());
    EXPECT_EQ(box->palette().color(box->backgroundRole()), QColor(Qt::white));
    EXPECT_FALSE(box->isChecked());
}

TEST_F(SplashTest, WaitsFourSecondsVisibleThenHidesForGood) {
    writePicture(splashFolder() + "/picture.png", 40, 20);
    showAndWatch();
    EXPECT_GT(clock.calls, 0);
    EXPECT_TRUE(visibleThroughout);
    EXPECT_FALSE(splash.isVisible());
    // The wait may overshoot by less than one step: it has to end at the first reading that
    // reaches four seconds.
    EXPECT_GE(clock.waited(), 4s);
    EXPECT_LT(clock.waited(), 4s + SteppingClock::kStep);

    // A second call on the same window must return without waiting, although nothing was stored
    // that would forbid showing it.
    const int callsBefore = clock.calls;
    splash.splashShow();
    EXPECT_EQ(clock.calls, callsBefore);
    EXPECT_FALSE(splash.isVisible());
}

// A CMakeCache.txt in the program folder marks a development run. The wait shrinks to 400 ms,
// which is four steps of the clock.
TEST_F(SplashTest, WaitsFourTenthsOfASecondInADevelopmentRun) {
    writePicture(splashFolder() + "/picture.png", 40, 20);
    tests::writeFile(env.programFolder() + "/CMakeCache.txt", "# build tree\n");
    showAndWatch();
    EXPECT_TRUE(visibleThroughout);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_GE(clock.waited(), 400ms);
    EXPECT_LT(clock.waited(), 400ms + SteppingClock::kStep);
}

TEST_F(SplashTest, TickingStoresOneAndClearingAgainStoresZero) {
    writePicture(splashFolder() + "/picture.png", 400, 200);
    QStringList storedAfterClick;
    clock.duringWait = [&](int call) {
        // The first click ticks the box and the second, three steps later, clears it. The store is
        // read right after each click, so the choice must be saved at once and not when the window
        // closes.
        if (call == 2 || call == 5) {
            QTest::mouseClick(check1(), Qt::LeftButton, {}, QPoint(10, 12));
            storedAfterClick << env.store().getSetting(QStringLiteral("ShowAgain"));
        }
    };
    showAndWatch();
    EXPECT_EQ(storedAfterClick, QStringList({"1", "0"}));
    EXPECT_TRUE(visibleThroughout);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_GE(clock.waited(), 4s);

    // The first window will not show twice, so the next start is played with a new window and its
    // own clock. The stored "0" must let it appear.
    SteppingClock nextClock;
    ui::SplashWindow nextStart(services, &nextClock);
    nextStart.splashShow();
    EXPECT_GT(nextClock.calls, 0);
}

TEST_F(SplashTest, ATickKeepsTheWindowAwayAtTheNextStart) {
    writePicture(splashFolder() + "/picture.png", 400, 200);
    clock.duringWait = [&](int call) {
        // Space toggles a focused check box, so the choice is made by keyboard here and by mouse
        // in the other tests.
        if (call == 1)
            QTest::keyClick(check1(), Qt::Key_Space);
    };
    showAndWatch();
    EXPECT_EQ(env.store().getSetting(QStringLiteral("ShowAgain")), QStringLiteral("1"));
    // Ticking the box does not cut the current showing short; it takes effect at the next start.
    EXPECT_GE(clock.waited(), 4s);

    SteppingClock nextClock;
    ui::SplashWindow nextStart(services, &nextClock);
    nextStart.splashShow();
    EXPECT_EQ(nextClock.calls, 0);
    EXPECT_FALSE(nextStart.isVisible());
}

TEST_F(SplashTest, AChoiceThatCannotBeStoredIsReportedAndUndone) {
    writePicture(splashFolder() + "/picture.png", 400, 200);
    const QString blocker = env.settingsFolder() + "/blocker";
    // A plain file sits where the new store's path needs a folder, so writing the setting must
    // fail.
    tests::writeFile(blocker, "a file where the store's folder would be\n");
    // Starts as true so that the later check fails if the hook never runs.
    bool checkedAfterClick = true;
    clock.duringWait = [&](int call) {
        if (call == 1) {
            // Exchanged during the wait, after the window decided to show itself using the working
            // store. The window has to pick up the new store from the shared services for the
            // click to fail.
            services.store = std::make_shared<core::Store>(blocker + "/store");
            QTest::mouseClick(check1(), Qt::LeftButton, {}, QPoint(10, 12));
            checkedAfterClick = check1()->isChecked();
        }
    };
    showAndWatch();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("could not be saved")));
    EXPECT_EQ(dialogs.boxes[0].style, int(core::Exclamation));
    // The tick is taken back, so the box does not claim a choice that was not stored. The window
    // still serves its full four seconds.
    EXPECT_FALSE(checkedAfterClick);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_GE(clock.waited(), 4s);
}

// The system clock, in a development run: the window shows, reacts while it waits and goes.
TEST(SplashOnTheSystemClock, ProcessesEventsWhileItWaitsAndThenHides) {
    tests::FreshEnvironment env;
    writePicture(env.programFolder() + "/Splash/picture.png", 400, 200);
    // Selects the short development wait, as this test spends real time.
    tests::writeFile(env.programFolder() + "/CMakeCache.txt", "# build tree\n");
    const core::Services services = tests::quietServices(env);
    ui::SplashWindow splash(services);
    bool visibleWhenClicked = false;
    // A zero timer fires only when events are processed, and the first chance is inside
    // splashShow(). If the wait blocked the event loop, the click would not happen in time and
    // visibleWhenClicked would stay false.
    QTimer::singleShot(0, &splash, [&] {
        visibleWhenClicked = splash.isVisible();
        QTest::mouseClick(splash.findChild<QCheckBox*>(QStringLiteral("Check1")), Qt::LeftButton,
                          {}, QPoint(10, 12));
    });
    splash.splashShow();
    EXPECT_TRUE(visibleWhenClicked);
    EXPECT_EQ(env.store().getSetting(QStringLiteral("ShowAgain")), QStringLiteral("1"));
    EXPECT_FALSE(splash.isVisible());
}

} // namespace
