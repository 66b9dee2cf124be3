#include "core/SingleInstance.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    tests::FreshEnvironment env;
    auto first = std::make_unique<core::SingleInstance>();
    ASSERT_TRUE(first->acquire(env.settingsFile()));
    core::SingleInstance second;
    EXPECT_FALSE(second.acquire(env.settingsFile()));
    first.reset();
    core::SingleInstance third;
    EXPECT_TRUE(third.acquire(env.settingsFile()));
}

} // namespace

namespace {

TEST(SingleInstance, LockOfAnEndedProgramIsTakenOver) {
    tests::FreshEnvironment env;
    // What a killed instance leaves behind: its process id, which no longer runs.
    const QString lockPath = QFileInfo(env.settingsFile()).absolutePath() + "/Brindlemark.lock";
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    QFile lock(lockPath);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("999999\nbrindlemark\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();
    core::SingleInstance next;
    EXPECT_TRUE(next.acquire(env.settingsFile()));
}

} // namespace

namespace {

// The lock lives beside the store: where it cannot be made, the list could not be saved
// either, and that is what the user hears, not that another copy runs.
TEST(SingleInstance, ALockThatCannotBeMadeSaysWhyAndNamesTheFolder) {
    tests::FreshEnvironment env;
    // A folder that cannot be made, even by the superuser: a file stands in its place.
    const QString blocked = env.settingsFolder() + "/Tarrowin";
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    core::SingleInstance instance;
    EXPECT_FALSE(instance.acquire(blocked + "/Brindlemark.ini"));
    EXPECT_NE(instance.refusal(), core::SingleInstance::alreadyRunningMessage());
    EXPECT_TRUE(instance.refusal().contains(blocked)) << instance.refusal().toStdString();
    EXPECT_TRUE(instance.refusal().contains("lock file")) << instance.refusal().toStdString();
}

TEST(SingleInstance, AReadOnlyStoreFolderIsNotTakenForARunningCopy) {
    tests::FreshEnvironment env;
    const QString folder = QFileInfo(env.settingsFile()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // The superuser writes into any folder: the check runs as nobody in a child of its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        core::SingleInstance instance;
        const bool refused = !instance.acquire(env.settingsFile());
        const QString said = instance.refusal();
        ::_exit(refused && said.contains(folder) &&
                        said.contains(QString::fromLocal8Bit(std::strerror(EACCES))) &&
                        said != core::SingleInstance::alreadyRunningMessage()
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become nobody";
}

TEST(SingleInstance, ASecondCopyHearsThatOneIsRunning) {
    tests::FreshEnvironment env;
    core::SingleInstance first;
    ASSERT_TRUE(first.acquire(env.settingsFile()));
    core::SingleInstance second;
    EXPECT_FALSE(second.acquire(env.settingsFile()));
    EXPECT_EQ(second.refusal(), core::SingleInstance::alreadyRunningMessage());
}

} // namespace
