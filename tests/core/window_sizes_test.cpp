/*
 * Checks how stored window sizes, maximized flags and column widths are read from text, and that
 * they survive a trip through the settings file. The parsing tests call the text functions
 * directly with tables of good and bad input. The later tests go through a store in a fresh
 * environment, reopening it so that values come from the file and not from memory. Throughout, bad
 * text must give the caller's fallback and never an error.
 */
#include "core/WindowSizes.h"

#include "core/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Serves both as the smallest size a stored one may shrink to and as the answer when the text is
// unusable.
constexpr QSize kLaidOut(656, 626);
// A 1920 by 1080 screen less a panel.
constexpr QSize kAvailable(1920, 1050);

struct SizeCase {
    const char* text;
    QSize expected;
    // The default lets a case name a screen only where the screen is what it tests.
    QSize available = kAvailable;
};

class StoredSize : public ::testing::TestWithParam<SizeCase> {};

// The text is streamed into the failure message because the cases are otherwise told apart only by
// their index.
TEST_P(StoredSize, IsCheckedAgainstTheLaidOutSizeAndTheScreen) {
    const SizeCase c = GetParam();
    EXPECT_EQ(core::WindowSizes::sizeFromText(QString::fromUtf8(c.text), kLaidOut, c.available),
              c.expected)
        << c.text;
}

// The upper limit is inclusive: 1920x1050 fits exactly, 1921x800 does not. Too large and too small
// are handled differently. 600x700 becomes 656x700, since only the width is under 656x626.
// 400x2000 is not mended to 656x1050 but dropped whole, because 2000 exceeds the height of 1050.
// 2147483648 is one more than a 32-bit int can hold, so it must not wrap round into a number that
// looks valid.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredSize,
    ::testing::Values(
        SizeCase{"1000x800", QSize(1000, 800)}, SizeCase{" 1000 X 800 ", QSize(1000, 800)},
        SizeCase{"1920x1050", QSize(1920, 1050)},
        // Larger than the screen in one direction.
        SizeCase{"1921x800", kLaidOut}, SizeCase{"1000x1051", kLaidOut},
        SizeCase{"400x2000", kLaidOut},
        // Smaller than the laid-out size: raised to it, in each direction on its own.
        SizeCase{"600x700", QSize(656, 700)}, SizeCase{"1000x100", QSize(1000, 626)},
        SizeCase{"100x100", kLaidOut}, SizeCase{"0x0", kLaidOut},
        // Garbage.
        SizeCase{"-1000x800", kLaidOut}, SizeCase{"1000x-800", kLaidOut},
        SizeCase{"+1000x800", kLaidOut}, SizeCase{"abc", kLaidOut}, SizeCase{"1000", kLaidOut},
        SizeCase{"1000x", kLaidOut}, SizeCase{"x800", kLaidOut}, SizeCase{"", kLaidOut},
        SizeCase{"1000.5x800", kLaidOut}, SizeCase{"1e3x800", kLaidOut},
        SizeCase{"1000x800x3", kLaidOut}, SizeCase{"1000, 800", kLaidOut},
        SizeCase{"99999999999x800", kLaidOut}, SizeCase{"2147483648x2147483648", kLaidOut},
        SizeCase{"100000x100000", kLaidOut},
        // No screen known: only the laid-out size is safe.
        SizeCase{"1000x800", kLaidOut, QSize()},
        // A screen smaller than the laid-out size still gets the laid-out size.
        SizeCase{"600x500", kLaidOut, QSize(640, 480)}));

// The trimmed text must be exactly "1". A number equal to one, such as "1.0", or a text that
// begins with it, such as "11", does not count.
TEST(StoredMaximized, OnlyOneMeansMaximized) {
    EXPECT_TRUE(core::WindowSizes::maximizedFromText("1"));
    EXPECT_TRUE(core::WindowSizes::maximizedFromText(" 1 "));
    for (const char* text : {"0", "", "2", "-1", "true", "yes", "1.0", "11"})
        EXPECT_FALSE(core::WindowSizes::maximizedFromText(text)) << text;
}

// One width for each of eight columns. A stored list must have the same count to be used, so three
// or nine widths give these back.
const QList<int> kDefaults{64, 70, 80, 150, 90, 90, 90, 120};

struct WidthsCase {
    const char* text;
    QList<int> expected;
};

class StoredColumnWidths : public ::testing::TestWithParam<WidthsCase> {};

// The list stands or falls as a whole: one bad width discards the seven good ones instead of being
// replaced by its own default.
TEST_P(StoredColumnWidths, FallBackToTheDefaultsWhenAnyIsGarbage) {
    const WidthsCase c = GetParam();
    EXPECT_EQ(core::WindowSizes::columnWidthsFromText(QString::fromUtf8(c.text), kDefaults),
              c.expected)
        << c.text;
}

// Differs from kDefaults in every column, so a result that mixed the two lists would match
// neither.
const QList<int> kDragged{77, 75, 95, 178, 97, 91, 92, 131};

// Widths from 1 to 10000 are taken, both ends included; 0 and 10001 are refused. Spaces, commas or
// both may separate them. A sign or a fraction spoils the list, even in "+95", which a plain
// number conversion would accept.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredColumnWidths,
    ::testing::Values(WidthsCase{"77 75 95 178 97 91 92 131", kDragged},
                      // As a hand-edited file or the store's list reading gives them.
                      WidthsCase{"77,75,95,178,97,91,92,131", kDragged},
                      WidthsCase{" 77, 75, 95, 178, 97, 91, 92, 131 ", kDragged},
                      WidthsCase{"1 1 1 1 1 1 1 10000", {1, 1, 1, 1, 1, 1, 1, 10000}},
                      WidthsCase{"", kDefaults}, WidthsCase{"77 75 95", kDefaults},
                      WidthsCase{"77 75 95 178 97 91 92 131 40", kDefaults},
                      WidthsCase{"77 75 x 178 97 91 92 131", kDefaults},
                      WidthsCase{"77 75 -95 178 97 91 92 131", kDefaults},
                      WidthsCase{"77 75 0 178 97 91 92 131", kDefaults},
                      WidthsCase{"77 75 95.5 178 97 91 92 131", kDefaults},
                      WidthsCase{"77 75 +95 178 97 91 92 131", kDefaults},
                      WidthsCase{"77 75 95 178 97 91 92 10001", kDefaults},
                      WidthsCase{"77 75 95 178 97 91 92 99999999999999", kDefaults}));

// Nothing is saved first, so the size comes from the QSize passed in and the widths from
// kDefaults.
TEST(WindowSizes, AbsentKeysGiveTheLaidOutSizesAndTheDefaultWidths) {
    tests::FreshEnvironment env;
    const core::WindowSizes::Placement main = core::WindowSizes::read(
        env.store(), core::WindowSizes::Window::Main, QSize(536, 348), kAvailable);
    EXPECT_EQ(main.size, QSize(536, 348));
    EXPECT_FALSE(main.maximized);
    EXPECT_EQ(core::WindowSizes::readColumnWidths(env.store(), kDefaults), kDefaults);
}

TEST(WindowSizes, SizesAndWidthsSurviveARestartUnderTheirOwnKeys) {
    tests::FreshEnvironment env;
    // An unrelated setting, checked again after the reopening, shows that writing sizes and widths
    // leaves other keys alone.
    env.store().saveSetting("RowCount", "2");
    core::WindowSizes::write(env.store(), core::WindowSizes::Window::Main,
                             {QSize(1200, 800), true});
    // Main and Preview get different sizes and opposite flags, so keys shared or swapped between
    // the two windows would show.
    core::WindowSizes::write(env.store(), core::WindowSizes::Window::Preview,
                             {QSize(900, 1000), false});
    core::WindowSizes::writeColumnWidths(env.store(), kDragged);

    env.reopenStore(); // a new start reads the file
    EXPECT_EQ(core::WindowSizes::read(env.store(), core::WindowSizes::Window::Main, QSize(536, 348),
                                      kAvailable),
              (core::WindowSizes::Placement{QSize(1200, 800), true}));
    EXPECT_EQ(core::WindowSizes::read(env.store(), core::WindowSizes::Window::Preview, kLaidOut,
                                      kAvailable),
              (core::WindowSizes::Placement{QSize(900, 1000), false}));
    EXPECT_EQ(core::WindowSizes::readColumnWidths(env.store(), kDefaults), kDragged);
    EXPECT_EQ(env.store().getSetting("RowCount"), "2");
    // On a smaller screen the stored preview size no longer fits.
    EXPECT_EQ(core::WindowSizes::read(env.store(), core::WindowSizes::Window::Preview, kLaidOut,
                                      QSize(1280, 720))
                  .size,
              kLaidOut);

    // The round trip alone would still pass if a key were renamed in both the writer and the
    // reader. Looking at the text itself pins the names and the format, on which files already
    // saved by users depend.
    QFile file(env.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* line :
         {"MainWindowSize=1200x800", "MainWindowMaximized=1", "PreviewWindowSize=900x1000",
          "PreviewWindowMaximized=0", "ColumnWidths=77 75 95 178 97 91 92 131"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    EXPECT_TRUE(text.startsWith(QLatin1String("[Brindlemark]"))) << text.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(env.settingsFile()).constData(), &st), 0);
    // Only the owner may read or write the settings, and rewriting the file must keep it so.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(WindowSizes, GarbageInTheFileFallsBackAfterARestart) {
    tests::FreshEnvironment env;
    // Each value is stored as given, unchecked; the fallback happens on reading. "wide" gives
    // kLaidOut, "perhaps" counts as not maximized, and three widths instead of eight give the
    // defaults.
    env.store().saveSettings({{"PreviewWindowSize", "wide"},
                              {"PreviewWindowMaximized", "perhaps"},
                              {"ColumnWidths", "77 75 95"}});
    env.reopenStore();
    EXPECT_EQ(core::WindowSizes::read(env.store(), core::WindowSizes::Window::Preview, kLaidOut,
                                      kAvailable),
              (core::WindowSizes::Placement{kLaidOut, false}));
    EXPECT_EQ(core::WindowSizes::readColumnWidths(env.store(), kDefaults), kDefaults);
}

} // namespace
