#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/reliability/ChildRun.h"
#include "tests/reliability/StoreGenerations.h"
#include "tests/support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/stat.h>

using tests::ChildRun;

namespace {

// Generous bound on waiting for the saving loop: a writer that never answers is stuck.
constexpr int kHangGuardMs = 60000;

class StoreKillTest : public ::testing::Test {
protected:
    tests::FreshEnvironment env;

    ChildRun runWriter(const QStringList& args) {
        return tests::runChild(QStringLiteral(BM_STORE_WRITER),
                               QStringList{env.settingsFolder()} + args);
    }

    void save(char generation) {
        const ChildRun run = runWriter({QStringLiteral("save"), QString(QChar(generation))});
        ASSERT_TRUE(run.finished) << "the writer hung on the store";
        ASSERT_FALSE(run.killed) << run.output.constData();
        ASSERT_EQ(run.exitCode, 0) << run.output.constData();
    }

    // Reads the store afresh, as the program's next start would.
    char stored(QString* problem) {
        core::Store next(env.settingsFolder());
        phonelist::PhoneList list;
        phonelist::loadPhoneList(next, list);
        return tests::recognise(list.table(), problem);
    }

    void expectOwnerOnly(const std::string& when) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(env.settingsFile()).constData(), &st), 0) << when;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << when;
    }
};

TEST_F(StoreKillTest, KilledBeforeAnyFileOperationOfASaveTheStoreHoldsOneWholeList) {
    save('A');
    QString problem;
    ASSERT_EQ(stored(&problem), 'A') << problem.toStdString();

    const ChildRun counting = runWriter({QStringLiteral("count"), QStringLiteral("B")});
    ASSERT_TRUE(counting.finished);
    ASSERT_EQ(counting.exitCode, 0) << counting.output.constData();
    const int operations = counting.output.trimmed().toInt();
    // Creating, writing, syncing and renaming at the very least.
    ASSERT_GE(operations, 4) << counting.output.constData();

    std::vector<char> outcomes;
    for (int killAt = 1; killAt <= operations; ++killAt) {
        save('A');
        const ChildRun run =
            runWriter({QStringLiteral("killat"), QString::number(killAt), QStringLiteral("B")});
        ASSERT_TRUE(run.finished) << "killat " << killAt;
        ASSERT_TRUE(run.killed) << "killat " << killAt
                                << " did not die: " << run.output.constData();
        const char generation = stored(&problem);
        ASSERT_NE(generation, '?') << "killed before operation " << killAt << " of " << operations
                                   << ": " << problem.toStdString();
        expectOwnerOnly("killed before operation " + std::to_string(killAt));
        outcomes.push_back(generation);
    }
    // Killed before its first operation the save changed nothing; killed before its last it
    // had already put the new list in place. So the kills straddled the moment of the switch.
    EXPECT_EQ(outcomes.front(), 'A');
    EXPECT_EQ(outcomes.back(), 'B');
    // Once the new list is in, no later kill brings the old one back.
    const auto firstNew = std::find(outcomes.begin(), outcomes.end(), 'B');
    EXPECT_TRUE(std::all_of(firstNew, outcomes.end(), [](char g) { return g == 'B'; }));

    // After all those deaths the store still takes a save.
    save('B');
    EXPECT_EQ(stored(&problem), 'B') << problem.toStdString();
}

TEST_F(StoreKillTest, KilledAtVariedMomentsOfASavingLoopTheStoreHoldsOneWholeList) {
    save('A');
    QRandomGenerator draw(20261218);
    std::set<char> seen;
    for (int round = 0; round < 40; ++round) {
        const int savesBeforeKill = 1 + int(draw.bounded(4));
        QProcess writer;
        writer.start(QStringLiteral(BM_STORE_WRITER),
                     {env.settingsFolder(), QStringLiteral("loop")});
        ASSERT_TRUE(writer.waitForStarted());
        QByteArray output;
        while (output.count("saved\n") < savesBeforeKill) {
            ASSERT_TRUE(writer.waitForReadyRead(kHangGuardMs))
                << "round " << round
                << ": the writer stopped saving: " << writer.readAllStandardError().constData();
            output += writer.readAllStandardOutput();
        }
        // The writer goes straight on with its next save; the kill lands somewhere in it.
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(kHangGuardMs));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);

        QString problem;
        const char generation = stored(&problem);
        ASSERT_NE(generation, '?') << "round " << round << ": " << problem.toStdString();
        expectOwnerOnly("round " + std::to_string(round));
        seen.insert(generation);
    }
    EXPECT_EQ(seen, (std::set<char>{'A', 'B'}));
}

} // namespace
