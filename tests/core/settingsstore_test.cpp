#include "core/SettingsStore.h"

#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(SettingsStore, AbsentKeyReadsTheDefaultAndWrittenValuesComeBack) {
    testsupport::FreshEnvironment env;
    EXPECT_EQ(settings::GetSetting("RowCount", "30"), "30");
    settings::SaveSettings(
        {{"RowCount", "2"}, {"RowSource1 1", "  Zoë, \"x\" = 1; @a\\b %c\t\nend  "}});
    settings::setStoreFolder(env.settingsFolder()); // forget the cache: read from the file
    EXPECT_EQ(settings::GetSetting("RowCount"), "2");
    EXPECT_EQ(settings::GetSetting("RowSource1 1"), "  Zoë, \"x\" = 1; @a\\b %c\t\nend  ");
}

TEST(SettingsStore, FileIsOwnerOnlyAndKeysSitInTheSection) {
    testsupport::FreshEnvironment env;
    settings::SaveSetting("ShowAgain", "1");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(env.settingsFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile file(env.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[Brindlemark]")) << text.constData();
    EXPECT_TRUE(env.settingsFile().endsWith("/Tarrowin/Brindlemark.ini"));
}

} // namespace
