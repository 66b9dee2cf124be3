#include "core/SettingsStore.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(SettingsStore, AbsentKeyReadsTheDefaultAndWrittenValuesComeBack) {
    testsupport::FreshEnvironment env;
    EXPECT_EQ(env.store().GetSetting("RowCount", "30"), "30");
    env.store().SaveSettings(
        {{"RowCount", "2"}, {"RowSource1 1", "  Zoë, \"x\" = 1; @a\\b %c\t\nend  "}});
    env.reopenStore(); // forget what was read: read from the file
    EXPECT_EQ(env.store().GetSetting("RowCount"), "2");
    EXPECT_EQ(env.store().GetSetting("RowSource1 1"), "  Zoë, \"x\" = 1; @a\\b %c\t\nend  ");
}

TEST(SettingsStore, FileIsOwnerOnlyAndKeysSitInTheSection) {
    testsupport::FreshEnvironment env;
    env.store().SaveSetting("ShowAgain", "1");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(env.settingsFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile file(env.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Brindlemark]")) << text.constData();
    EXPECT_TRUE(env.settingsFile().endsWith("/Tarrowin/Brindlemark.ini"));
}

TEST(SettingsStore, StoresInTwoFoldersKeepTheirOwnValues) {
    testsupport::FreshEnvironment one;
    testsupport::FreshEnvironment other;
    one.store().SaveSetting("Title", "First");
    EXPECT_EQ(other.store().GetSetting("Title", "none"), "none");
    other.store().SaveSetting("Title", "Second");
    EXPECT_EQ(one.store().GetSetting("Title"), "First");
    EXPECT_EQ(settings::Store(one.settingsFolder()).GetSetting("Title"), "First");
    EXPECT_EQ(settings::Store(other.settingsFolder()).GetSetting("Title"), "Second");
}

TEST(SettingsStore, WithoutAFolderTheStoreIsTheUsers) {
    EXPECT_EQ(settings::Store().filePath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                  "/Tarrowin/Brindlemark.ini");
}

} // namespace
