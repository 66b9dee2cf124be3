#include "core/SingleInstance.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    testsupport::FreshEnvironment env;
    auto first = std::make_unique<SingleInstance>();
    ASSERT_TRUE(first->acquire(env.settingsFile()));
    SingleInstance second;
    EXPECT_FALSE(second.acquire(env.settingsFile()));
    first.reset();
    SingleInstance third;
    EXPECT_TRUE(third.acquire(env.settingsFile()));
}

} // namespace

namespace {

TEST(SingleInstance, LockOfAnEndedProgramIsTakenOver) {
    testsupport::FreshEnvironment env;
    // What a killed instance leaves behind: its process id, which no longer runs.
    const QString lockPath = QFileInfo(env.settingsFile()).absolutePath() + "/Brindlemark.lock";
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999\nbrindlemark\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    SingleInstance next;
    EXPECT_TRUE(next.acquire(env.settingsFile()));
}

} // namespace
