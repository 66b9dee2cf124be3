/*
 * Checks how a sheet title is saved to the settings and read back. An absent or empty title reads
 * as the default, and others come back unchanged, also from the file itself. The limit is 32,767
 * UTF-16 units: saving refuses a longer title, while reading cuts one that got into the settings
 * another way.
 */
#include "phonelist/store/SheetTitle.h"

#include "core/SafeFile.h"
#include "core/SettingsStore.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const QString kDefault = QStringLiteral("Our Organization's Telephone List");

TEST(SheetTitle, AbsentOrEmptyReadsAsTheDefault) {
    tests::FreshEnvironment env;
    EXPECT_EQ(phonelist::defaultSheetTitle(), kDefault);
    EXPECT_EQ(phonelist::readSheetTitle(env.store()), kDefault);
    phonelist::saveSheetTitle(env.store(), QString());
    // The fallback argument tells a missing key from a stored empty text. The title is stored as
    // empty, so the default comes from reading, not from saving.
    EXPECT_EQ(env.store().getSetting(QStringLiteral("Title"), QStringLiteral("<absent>")),
              QString());
    EXPECT_EQ(phonelist::readSheetTitle(env.store()), kDefault);
}

class StoredTitle : public ::testing::TestWithParam<QString> {};

TEST_P(StoredTitle, ReadsBackExactlyAsSavedAfterARestart) {
    tests::FreshEnvironment env;
    phonelist::saveSheetTitle(env.store(), GetParam());
    EXPECT_EQ(phonelist::readSheetTitle(env.store()), GetParam());
    // A fresh store object reads the file itself.
    QSettings file(env.settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(file.value(QStringLiteral("Brindlemark/Title")).toString(), GetParam());
}

// Texts that an INI file could alter: edge blanks, separators, quotes, backslashes, a leading @,
// line breaks, and words that look like numbers or booleans. A single blank counts as a title, and
// the last value is exactly at the limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredTitle,
    ::testing::Values(QStringLiteral("Harbour Rowing Club"),
                      QStringLiteral("Société Ödön – 東京支部 ☎ 😀 Ελληνικά"),
                      QStringLiteral("  leading and trailing blanks  "), QStringLiteral(" "),
                      QStringLiteral("a, b; c = d \"quoted\" 'single' \\back\\slash"),
                      QStringLiteral("@Variant(x) @@ #hash [section]"),
                      QStringLiteral("=SUM(A1:A2)"), QStringLiteral("0042"),
                      QStringLiteral("two\nlines\tand a tab"), QStringLiteral("true"),
                      QString(32767, QChar(u'é'))));

TEST(SheetTitle, ALongerTitleIsRefusedAndTheStoredOneKept) {
    tests::FreshEnvironment env;
    phonelist::saveSheetTitle(env.store(), QStringLiteral("Kept"));
    EXPECT_THROW(phonelist::saveSheetTitle(env.store(), QString(32768, QChar('x'))),
                 std::invalid_argument);
    EXPECT_EQ(phonelist::readSheetTitle(env.store()), QStringLiteral("Kept"));
}

TEST(SheetTitle, AHandEditedOverlongTitleIsCutToACellWithoutSplittingACharacter) {
    tests::FreshEnvironment env;
    // 32,766 letters and then an emoji, whose two halves straddle the limit.
    const QString stored = QString(32766, QChar('x')) + QStringLiteral("😀 and more");
    // Written past saveSheetTitle, which would refuse this length. The emoji takes units 32,766
    // and 32,767 counted from 0; keeping 32,767 units would leave its first half alone, so the cut
    // falls one unit earlier.
    env.store().saveSetting(QStringLiteral("Title"), stored);
    EXPECT_EQ(phonelist::readSheetTitle(env.store()), QString(32766, QChar('x')));
    env.store().saveSetting(QStringLiteral("Title"), QString(40000, QChar('y')));
    EXPECT_EQ(phonelist::readSheetTitle(env.store()), QString(32767, QChar('y')));
}

} // namespace
