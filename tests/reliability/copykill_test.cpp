/*
 * Runs a separate copy program as a child process and kills it before one file operation after
 * another, checking that the chosen file then holds its old bytes or the new ones, whole. A first
 * run in count mode goes to its end and prints how many operations a save takes, and that number
 * bounds the loop of killat runs. SetUp writes the workbook to be copied, and the test puts the
 * old list back before a run that is to be killed.
 */
#include "tests/reliability/ChildRun.h"
#include "tests/reliability/ProgramFixture.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using tests::ChildRun;
using tests::fileBytes;
using tests::writeBytes;

namespace {

class CopyKillTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    QTemporaryDir target;
    QString working;
    QString chosen;
    QByteArray newBytes;
    const QByteArray oldBytes = QByteArray("last year's list, which must survive");

    void SetUp() override {
        working = temp.filePath(QStringLiteral("tavrel12345678.xls"));
        chosen = target.filePath(QStringLiteral("phone list.xls"));
        // Large enough that the copy takes several writes.
        QRandomGenerator draw(8);
        // The seed is fixed, so a failing kill point can be tried again with the same 300000
        // bytes.
        for (int i = 0; i < 300000; ++i)
            newBytes.append(char(draw.bounded(256)));
        writeBytes(working, newBytes);
    }

    ChildRun runCopy(const QStringList& mode) {
        return tests::runChild(QStringLiteral(BM_COPY_WRITER), QStringList{working, chosen} + mode);
    }
};

TEST_F(CopyKillTest, KilledAtAnyFileOperationOfASaveTheChosenFileIsTheOldOrTheNewWhole) {
    writeBytes(chosen, oldBytes);
    const ChildRun counting = runCopy({QStringLiteral("count")});
    ASSERT_TRUE(counting.finished);
    ASSERT_EQ(counting.exitCode, 0) << counting.output.constData();
    ASSERT_EQ(fileBytes(chosen), newBytes) << "an unhindered save copies byte for byte";
    const int operations = counting.output.split('\n').value(0).trimmed().toInt();
    ASSERT_GE(operations, 4) << counting.output.constData();

    std::vector<char> outcomes;
    for (int killAt = 1; killAt <= operations; ++killAt) {
        // Without this reset a run killed early would find the new bytes left by the run before it
        // and count as 'n'.
        writeBytes(chosen, oldBytes);
        const ChildRun run = runCopy({QStringLiteral("killat"), QString::number(killAt)});
        ASSERT_TRUE(run.finished);
        ASSERT_TRUE(run.killed) << "killat " << killAt << ": " << run.output.constData();
        const QByteArray now = fileBytes(chosen);
        ASSERT_TRUE(now == oldBytes || now == newBytes)
            << "killed before operation " << killAt << " of " << operations << ": the file holds "
            << now.size() << " bytes";
        outcomes.push_back(now == oldBytes ? 'o' : 'n');
        EXPECT_EQ(fileBytes(working), newBytes) << "the working workbook is never touched";
    }
    // Killed before its first operation the save changed nothing; and once the new file is
    // in place, no later kill brings the old one back.
    EXPECT_EQ(outcomes.front(), 'o');
    // Outcomes such as o o n n pass and o n o fails; with no 'n' at all the range is empty and the
    // check holds.
    const auto firstNew = std::find(outcomes.begin(), outcomes.end(), 'n');
    EXPECT_TRUE(std::all_of(firstNew, outcomes.end(), [](char o) { return o == 'n'; }));
}

} // namespace
