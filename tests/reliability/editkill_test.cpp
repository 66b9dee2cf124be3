#include "core/SettingsStore.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/support/TestEnvironment.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The store as a fresh reader sees it.
QString stored(const tests::FreshEnvironment& env, const QString& key) {
    return core::Store(env.settingsFolder()).getSetting(key, QStringLiteral("(none)"));
}

// Runs the editor on the store until the change is in its list, waits, and kills it.
void changeThenKill(const tests::FreshEnvironment& env, const char* change) {
    QProcess editor;
    editor.setProgram(QStringLiteral(BM_LIST_EDITOR));
    editor.setArguments({env.settingsFolder(), QString::fromLatin1(change)});
    editor.start();
    ASSERT_TRUE(editor.waitForStarted(10000));
    ASSERT_TRUE(editor.waitForReadyRead(30000)) << editor.readAllStandardError().toStdString();
    ASSERT_EQ(editor.readLine().trimmed(), QByteArray("changed"));
    QThread::msleep(2000);
    ::kill(pid_t(editor.processId()), SIGKILL);
    ASSERT_TRUE(editor.waitForFinished(10000));
    EXPECT_EQ(editor.exitStatus(), QProcess::CrashExit) << "it had not ended by itself";
}

// Nothing is lost to a crash: a change is in the store within a second, without a closing.
TEST(KilledAfterAChange, TheStoreHoldsTheEditAndThenTheInsert) {
    tests::FreshEnvironment env;
    env.store().saveSettings({{QStringLiteral("RowCount"), QStringLiteral("2")},
                              {phonelist::rowKey(1, 1), QStringLiteral("Abbott")},
                              {phonelist::rowKey(1, 2), QStringLiteral("Baker")}});

    changeThenKill(env, "edit");
    EXPECT_EQ(stored(env, QStringLiteral("RowCount")), QStringLiteral("2"));
    EXPECT_EQ(stored(env, phonelist::rowKey(1, 1)), QStringLiteral("Abbott"));
    EXPECT_EQ(stored(env, phonelist::rowKey(1, 2)), QStringLiteral("Edited"));
    EXPECT_NE(stored(env, QStringLiteral("Last Updated")), QStringLiteral("(none)"));

    changeThenKill(env, "insert");
    EXPECT_EQ(stored(env, QStringLiteral("RowCount")), QStringLiteral("3"));
    EXPECT_EQ(stored(env, phonelist::rowKey(1, 1)), QStringLiteral("Abbott"));
    EXPECT_EQ(stored(env, phonelist::rowKey(1, 2)), QString());
    EXPECT_EQ(stored(env, phonelist::rowKey(1, 3)), QStringLiteral("Edited"));
}

} // namespace
