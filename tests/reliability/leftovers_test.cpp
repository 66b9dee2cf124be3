/*
 * Checks that files left in the temporary folder by a killed run are cleared at the next start,
 * and that nothing else there is touched. A child process makes a workbook in the folder and is
 * killed at one file operation after another, or held open and killed later; claimFolder then
 * plays the next start and returns the names it cleared. SetUp plants neighbours whose names or
 * kinds come close to the program's files. What is in the folder beyond those neighbours counts as
 * the program's, so the listing, the claim and the check of the neighbours work on the same names.
 */
#include "core/SettingsStore.h"
#include "core/TemporaryFolderClaim.h"
#include "phonelist/store/PhoneListStore.h"
#include "report/sheet/TemporaryFiles.h"
#include "tests/reliability/ChildRun.h"
#include "tests/reliability/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <sys/stat.h>
#include <unistd.h>

using tests::ChildRun;
using tests::fileBytes;
using tests::writeBytes;

namespace {

class Leftovers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        plantNeighbours();
    }

    // A store of a few rows, a fresh one for each run: a run killed while it writes the store
    // must not slow the next one down.
    static void storeRows(const QString& folder) {
        core::Store store(folder);
        QList<QPair<QString, QString>> entries{{QStringLiteral("RowCount"), QStringLiteral("3")}};
        for (int r = 1; r <= 3; ++r)
            entries.append({phonelist::rowKey(1, r), QStringLiteral("Name %1").arg(r)});
        entries.append({QStringLiteral("ShowAgain"), QStringLiteral("1")});
        store.saveSettings(entries);
    }

    // What lies in the folder besides the program's files, and must stay there: names close to
    // the program's, a link and a folder under its very names, and someone's file.
    void plantNeighbours() {
        // The link's target lies outside the folder, so a clearing that wrote through the link
        // would show as changed bytes in it.
        victim = elsewhere.filePath(QStringLiteral("victim"));
        writeBytes(victim, "a file a link points to");
        // Each file holds its own name as its content. Some differ by very little:
        // tavrel1234567.xls has seven digits and tavrel12345670.xls has eight with a 0 among them,
        // and both must stay, while tavrel98765432.xls in a later test must go.
        for (const char* name :
             {"tavrel1234567.xls", "tavrel12345670.xls", "tavrel12345678.xlsx",
              "TAVREL12345678.xls", "temp.bmp", "tempABCDEFGHIJ.bmp", ".tavrel12345.part",
              ".tavrelabcdefghij.part.old", ".tavrel12345678.xls.abcdefghij.part",
              ".notes.txt.abcdefghij.part", "notes.txt"})
            writeBytes(temp.filePath(QLatin1String(name)), name);
        // The link and the folder below have names that fit the program's pattern, so what keeps
        // them is that they are not plain files. The folder is made with an entry inside it.
        ASSERT_TRUE(QFile::link(victim, temp.filePath(QStringLiteral("tavrel11111111.xls"))));
        ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("tempabcdefghij.bmp/inside"))));
        // This has to come last: a file planted after the listing would count as the program's.
        neighbours = entries();
    }

    QStringList entries() const {
        QStringList names =
            QDir(temp.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDir::Name);
        // The claim's own lock file may lie in the folder and is neither a neighbour nor a
        // leftover.
        names.removeAll(core::TemporaryFolderClaim::lockFileName());
        // The tests compare joined lists, so the order matters as well as the names; this sort
        // gives a fixed one by character code.
        names.sort();
        return names;
    }

    // The entries that are not the planted neighbours.
    QStringList programsFiles() const {
        QStringList names = entries();
        for (const QString& neighbour : neighbours)
            names.removeAll(neighbour);
        return names;
    }

    void expectNeighboursIntact() {
        const QStringList now = entries();
        for (const QString& neighbour : neighbours)
            EXPECT_TRUE(now.contains(neighbour)) << neighbour.toStdString();
        EXPECT_EQ(fileBytes(victim), QByteArray("a file a link points to"));
        EXPECT_EQ(fileBytes(temp.filePath(QStringLiteral("notes.txt"))), QByteArray("notes.txt"));
        EXPECT_TRUE(QFileInfo(temp.filePath(QStringLiteral("tavrel11111111.xls"))).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(temp.filePath(QStringLiteral("tempabcdefghij.bmp/inside"))));
    }

    static std::string joined(const QStringList& names) { return names.join(' ').toStdString(); }

    // Runs the child on the shared folder but with a store of its own, which is removed when this
    // returns. The mode goes last: count, or killat with the number of the operation.
    ChildRun runTemplate(const QStringList& mode) {
        const QTemporaryDir storeFolder;
        storeRows(storeFolder.path());
        return tests::runChild(QStringLiteral(BM_TEMPLATE_RUN),
                               QStringList{temp.path(), storeFolder.path()} + mode);
    }

    // Does what a starting program does with the folder. The result is the list of names it
    // cleared, and the tests expect it empty while another instance is running.
    QStringList claimFolder() {
        core::TemporaryFolderClaim claim;
        return claim.claim(temp.path(), report::isTemporaryFileName);
    }

    QTemporaryDir temp;
    QTemporaryDir elsewhere;
    QString victim;
    QStringList neighbours;
};

// The kinds of file a killed run can leave, told by name.
std::string kindOf(const QString& name) {
    // This test must come first, since a partly written private workbook also starts with
    // ".tavrel". The dots tell them apart: .tavrelabcdefghij.part has two and goes on to the next
    // test, a name with three or more that ends in .part stops here.
    if (name.endsWith(QStringLiteral(".part")) && name.count('.') > 2)
        return "written in part";
    if (name.startsWith(QStringLiteral(".tavrel")))
        return "private workbook";
    if (name.startsWith(QStringLiteral("tavrel")))
        return "working workbook";
    if (name.startsWith(QStringLiteral("temp")))
        return "picture";
    // The name is kept in the result, so an unexpected file shows up by name when the set of kinds
    // is compared.
    return "other: " + name.toStdString();
}

TEST_F(Leftovers, WhatARunKilledAtAnyFileOperationLeavesIsClearedAtTheNextStart) {
    const ChildRun counting = runTemplate({QStringLiteral("count")});
    ASSERT_TRUE(counting.finished);
    ASSERT_EQ(counting.exitCode, 0) << counting.output.constData();
    // The count is the first line of the output. Text that is not a number gives 0 and fails the
    // next check.
    const int operations = counting.output.split('\n').value(0).trimmed().toInt();
    ASSERT_GE(operations, 6) << counting.output.constData();
    // The finished run's workbook stays, as the preview it handed it to was never closed.
    ASSERT_EQ(programsFiles().size(), 1) << joined(programsFiles());
    EXPECT_EQ(joined(claimFolder()), joined(programsFiles()));
    EXPECT_TRUE(programsFiles().isEmpty()) << joined(programsFiles());
    expectNeighboursIntact();

    std::set<std::string> kindsLeft;
    for (int killAt = 1; killAt <= operations; ++killAt) {
        SCOPED_TRACE("killed before file operation " + std::to_string(killAt));
        const ChildRun run = runTemplate({QStringLiteral("killat"), QString::number(killAt)});
        ASSERT_TRUE(run.finished);
        ASSERT_TRUE(run.killed) << run.output.constData();
        // Listed before the claim, which empties the folder; the list then serves both for the
        // kinds seen and for what the claim should report.
        const QStringList left = programsFiles();
        for (const QString& name : left)
            kindsLeft.insert(kindOf(name));
        EXPECT_EQ(joined(claimFolder()), joined(left));
        EXPECT_TRUE(programsFiles().isEmpty()) << joined(programsFiles());
        expectNeighboursIntact();
    }
    EXPECT_EQ(kindsLeft, (std::set<std::string>{"written in part", "private workbook",
                                                "working workbook", "picture"}))
        << "every kind of file the run writes was left by some kill";
}

TEST_F(Leftovers, ARunningInstancesFilesAreKeptAndClearedOnceItIsGone) {
    const QTemporaryDir storeFolder;
    storeRows(storeFolder.path());
    QProcess running;
    running.start(QStringLiteral(BM_TEMPLATE_RUN),
                  QStringList{temp.path(), storeFolder.path(), QStringLiteral("hold")});
    ASSERT_TRUE(running.waitForStarted());
    QByteArray said;
    // The pipe may deliver the line in pieces, so reading goes on until the newline has come or a
    // wait of 60 seconds brings nothing.
    while (!said.contains('\n') && running.waitForReadyRead(60000))
        said += running.readAllStandardOutput();
    ASSERT_TRUE(said.startsWith("shown "))
        << said.constData() << running.readAllStandardError().constData();
    // Six characters are skipped, the length of "shown ", and trimmed() takes off the newline,
    // which leaves the path.
    const QString working = QString::fromLocal8Bit(said.mid(6).trimmed());
    ASSERT_TRUE(QFileInfo(working).isFile());
    const QByteArray workbook = fileBytes(working);
    // What an earlier, killed run left.
    writeBytes(temp.filePath(QStringLiteral(".tavrelabcdefghij.part")), "the list, half saved");
    writeBytes(temp.filePath(QStringLiteral("tavrel98765432.xls")), "the list");
    const QStringList whileRunning = programsFiles();
    // Three files: the running instance's workbook and the two just written.
    ASSERT_EQ(whileRunning.size(), 3) << joined(whileRunning);

    // Another start, while it runs, removes nothing: not its files, nor the older ones.
    EXPECT_TRUE(claimFolder().isEmpty());
    const ChildRun second = runTemplate({QStringLiteral("count")});
    ASSERT_TRUE(second.finished);
    ASSERT_EQ(second.exitCode, 0) << second.output.constData();
    EXPECT_EQ(fileBytes(working), workbook);
    for (const QString& name : whileRunning)
        EXPECT_TRUE(programsFiles().contains(name)) << name.toStdString();
    expectNeighboursIntact();

    // Killed, it owns nothing any more: the next start clears its files and the older ones.
    running.kill();
    // The process must be gone before the folder is claimed, or the claim could still find it
    // running and clear nothing.
    ASSERT_TRUE(running.waitForFinished());
    const QStringList left = programsFiles();
    // The three from before and the workbook of the second run, which ended by itself and left it
    // there.
    EXPECT_EQ(left.size(), 4) << "the second start's workbook as well: " << joined(left);
    EXPECT_EQ(joined(claimFolder()), joined(left));
    EXPECT_TRUE(programsFiles().isEmpty()) << joined(programsFiles());
    EXPECT_FALSE(QFileInfo::exists(working));
    expectNeighboursIntact();
}

} // namespace
