#include "core/SingleInstance.h"

#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

struct LeftLock {
    const char* name;
    QByteArray content;
    qint64 ageSeconds;
    bool taken;
};

void PrintTo(const LeftLock& lock, std::ostream* out) {
    *out << lock.name;
}

class LeftLockTest : public ::testing::TestWithParam<LeftLock> {
protected:
    tests::FreshEnvironment env;

    void leaveLock(const QByteArray& content, qint64 ageSeconds) {
        const QString folder = QFileInfo(env.settingsFile()).absolutePath();
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile lock(folder + QStringLiteral("/Brindlemark.lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        ASSERT_TRUE(lock.flush());
        ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
    }
};

// A crash or a power cut between creating the lock file and writing its owner into it
// leaves it empty or cut short. No running instance owns such a file for long, so it must
// not keep Brindlemark from starting ever again; one only just made may belong to an
// instance that is starting this very moment.
TEST_P(LeftLockTest, ALeftLockIsTakenOverOnlyWhenNobodyCanOwnIt) {
    const LeftLock left = GetParam();
    // "running" stands for a lock this very test program holds, as a live instance's would.
    const QByteArray content = left.content == "running"
                                   ? QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                         QCoreApplication::applicationName().toUtf8() + '\n' +
                                         QSysInfo::machineHostName().toUtf8() + '\n'
                                   : left.content;
    leaveLock(content, left.ageSeconds);
    core::SingleInstance next;
    EXPECT_EQ(next.acquire(env.settingsFile()), left.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LeftLockTest,
    ::testing::Values(LeftLock{"EmptyAndOld", QByteArray(), 120, true},
                      LeftLock{"CutShortAndOld", QByteArray("12"), 120, true},
                      LeftLock{"GarbageAndOld", QByteArray("\x01\x02\xff\n\n"), 3600, true},
                      LeftLock{"EmptyAndFresh", QByteArray(), 0, false},
                      LeftLock{"OfARunningInstanceAndOld", QByteArray("running"), 86400, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
