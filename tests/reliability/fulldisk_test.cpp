/*
 * Checks what closing the window, making a workbook and saving it do when writes fail for want of
 * room. A FileSizeLimit in an inner block plays the full disk, and the end of the block gives the
 * room back, so a test can go on to show that the same step then works. Replies to dialogs are
 * queued before the step that asks for them, and the boxes shown are read afterwards. Files are
 * compared byte for byte with what they held before, and folders are listed to catch partial
 * files.
 */
#include "core/SettingsStore.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/reliability/ProgramFixture.h"
#include "tests/support/GridModel.h"
#include "ui/main/PhoneListGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using tests::fileBytes;
using tests::FileSizeLimit;
using tests::writeBytes;

namespace {

// Room for small files (a lock file, an empty file) but not for a store, a workbook or a
// copy of one: a disk that filled up.
constexpr rlim_t kNearlyFull = 2048;

// The start of the place an error report names; a test appends the line number it expects, so this
// one is matched with "158" at its end.
const QString kGenerationRun =
    QStringLiteral("in Quenwick11/29/2013.OrganizationalTelephoneList.GenerateReport0 at line ");
const QString kSaveResults =
    QStringLiteral("in Quenwick11/29/2013.Form2.PushButton6_Click at line ");

// The names alone come to 1892 characters (9 of 8, 90 of 9 and 101 of 10), so with its keys the
// store outgrows the 2048 bytes of kNearlyFull.
QStringList manyNames() {
    QStringList names;
    for (int i = 1; i <= 200; ++i)
        names << QStringLiteral("Surname%1").arg(i);
    return names;
}

class FullDiskTest : public tests::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // The rows must be in the store before the program starts, as the tests expect its window
        // to show them.
        storeRows(manyNames());
        startProgram();
    }

    // Row 0, column 0 of the model is the last name kept under rowKey(1, 1): the model counts from
    // 0, the store from 1.
    void editFirstCell(const QString& text) {
        phonelist::PhoneListModel* model = tests::gridModelOf(*form);
        ASSERT_TRUE(model->setData(model->index(0, 0), text, Qt::EditRole));
    }

    // The rows as the next start would find them in the store: read from a copy of the file,
    // so that nothing this process still holds for the file comes in.
    QStringList storedLastNames() {
        QTemporaryDir nextStart;
        core::Store next(nextStart.path());
        // QFile::copy makes no folders and does not overwrite, so the folder has to exist and the
        // file must not yet be there.
        QDir().mkpath(QFileInfo(next.filePath()).absolutePath());
        EXPECT_TRUE(QFile::copy(env.settingsFile(), next.filePath()));
        const QStringList inMemory = lastNames();
        QStringList stored;
        const int count = phonelist::readRowCount(next);
        for (int r = 1; r <= count; ++r)
            stored << next.getSetting(phonelist::rowKey(1, r));
        return stored;
    }

    // Hidden and system entries are listed too, or a partial file whose name starts with a dot
    // would go unseen.
    QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

TEST_F(FullDiskTest, ClosingOnAFullDiskSaysSoKeepsTheOldStoreAndTheWindowOpenUntilItSaves) {
    editFirstCell(QStringLiteral("Edited"));
    const QByteArray before = fileBytes(env.settingsFile());
    ASSERT_FALSE(before.isEmpty());
    // A store smaller than the limit could be written even on the "full" disk, and the closing
    // below would then not fail.
    ASSERT_GT(before.size(), qsizetype(kNearlyFull));

    dialogs.answerNext(core::No);
    {
        FileSizeLimit full(kNearlyFull);
        // close() returns false when the window refuses to close, which here follows from the
        // answer No.
        EXPECT_FALSE(form->close());
    }
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("could not be saved")))
        << reportTexts();
    EXPECT_TRUE(dialogs.boxes[0].text.contains(env.settingsFile())) << reportTexts();
    // The mask leaves other bits of the style out of the comparison.
    EXPECT_EQ(dialogs.boxes[0].style & core::YesNo, core::YesNo);
    EXPECT_TRUE(form->isVisible()) << "answered No, the window stays to try again";
    EXPECT_EQ(fileBytes(env.settingsFile()), before) << "the old store is left whole";
    EXPECT_EQ(filesIn(QFileInfo(env.settingsFile()).absolutePath()),
              QStringList{QStringLiteral("Brindlemark.ini")})
        << "no partial store is left beside it";

    // Room again: the same closing now stores the edit.
    EXPECT_TRUE(form->close());
    // The count is still the one box from the failed closing, so this closing asked and reported
    // nothing.
    EXPECT_EQ(dialogs.boxes.size(), 1u) << reportTexts();
    const QStringList stored = storedLastNames();
    ASSERT_EQ(stored.size(), 200);
    EXPECT_EQ(stored[0], QStringLiteral("Edited"));
    EXPECT_EQ(stored[199], QStringLiteral("Surname200"));
}

// The counterpart of the test before: with Yes the window closes although the write failed. The
// edit is given up, and the first row in the store is still Surname1.
TEST_F(FullDiskTest, ClosingAnywayOnAFullDiskLeavesTheLastStoredRowsWhole) {
    editFirstCell(QStringLiteral("Edited"));
    const QByteArray before = fileBytes(env.settingsFile());
    dialogs.answerNext(core::Yes);
    {
        FileSizeLimit full(kNearlyFull);
        EXPECT_TRUE(form->close());
    }
    EXPECT_EQ(dialogs.boxes.size(), 1u) << reportTexts();
    EXPECT_EQ(fileBytes(env.settingsFile()), before);
    EXPECT_EQ(storedLastNames(), manyNames());
}

TEST_F(FullDiskTest, WorkingWorkbookOnAFullDiskIsReportedLeavesNoPartialFileAndBackWorks) {
    const QString keep = temp.filePath(QStringLiteral("tavrel11111111.xls"));
    // A file named like a working workbook but not made by this run, so that clearing up after the
    // failure can be seen to spare it.
    writeBytes(keep, QByteArray("an earlier run's workbook"));
    {
        FileSizeLimit full(kNearlyFull);
        startCreatingTemplate();
    }
    const auto reports = errorReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports[0].text.contains(kGenerationRun + QStringLiteral("158"))) << reportTexts();
    EXPECT_TRUE(reports[0].text.contains(QStringLiteral("File too large"))) << reportTexts();
    EXPECT_EQ(temporaryFolderEntries(), QStringList{QStringLiteral("tavrel11111111.xls")})
        << "no partial workbook, no private copy, no picture file is left";
    EXPECT_EQ(fileBytes(keep), QByteArray("an earlier run's workbook"));

    ASSERT_TRUE(previewShown()) << "the run goes on to its end and shows the window anyway";
    clickPreviewButton("PushButton8");
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(previewShown());
    EXPECT_EQ(lastNames(), manyNames());

    // With room again the next run makes its workbook.
    const std::size_t reportsBefore = errorReports().size();
    startCreatingTemplate();
    EXPECT_EQ(errorReports().size(), reportsBefore) << reportTexts();
    ASSERT_TRUE(previewShown());
    EXPECT_TRUE(fileBytes(preview()->excelFile()).startsWith("\xD0\xCF\x11\xE0"));
}

TEST(FullDiskStoreTest, AFailedWriteLeavesTheFileAsItWasAndTheNextWriteWorks) {
    tests::FreshEnvironment env;
    env.store().saveSetting(QStringLiteral("Last Updated"), QStringLiteral("old"));
    const QByteArray before = fileBytes(env.settingsFile());
    {
        // With a limit of 0 not even one byte can be written to a file, so the smallest store
        // fails as well.
        FileSizeLimit full(0);
        EXPECT_THROW(env.store().saveSetting(QStringLiteral("Last Updated"), QStringLiteral("new")),
                     std::runtime_error);
        // Reading on while the disk is still full, as the running program does.
        env.store().getSetting(QStringLiteral("RowCount"));
        EXPECT_THROW(env.store().saveSetting(QStringLiteral("ShowAgain"), QStringLiteral("1")),
                     std::runtime_error);
    }
    EXPECT_EQ(fileBytes(env.settingsFile()), before);
    EXPECT_NO_THROW(env.store().saveSetting(QStringLiteral("ShowAgain"), QStringLiteral("1")));
    // Reopening makes the checks below read what reached the file and not what the old store
    // object held in memory.
    env.reopenStore();
    // The write of "new" threw, yet the value is expected here: the store keeps a change it could
    // not write, and the next write that succeeds carries it along with ShowAgain.
    EXPECT_EQ(env.store().getSetting(QStringLiteral("Last Updated")), QStringLiteral("new"));
    EXPECT_EQ(env.store().getSetting(QStringLiteral("ShowAgain")), QStringLiteral("1"));
}

// Makes the workbook while there is still room, so that in these tests the limit strikes the
// saving and not the generation. The bytes kept in workbook are what a good save must produce.
class FullDiskSavingTest : public FullDiskTest {
protected:
    void SetUp() override {
        FullDiskTest::SetUp();
        startCreatingTemplate();
        ASSERT_TRUE(errorReports().empty()) << reportTexts();
        ASSERT_TRUE(previewShown());
        workbook = fileBytes(preview()->excelFile());
        // The copy has to be larger than the limit, or saving it would succeed.
        ASSERT_GT(workbook.size(), qsizetype(kNearlyFull));
        // Boxes from the generation run are dropped, so the tests count from zero.
        dialogs.boxes.clear();
    }
    QTemporaryDir target;
    QByteArray workbook;
};

TEST_F(FullDiskSavingTest, ReplacingAFileOnAFullDiskIsReportedAndTheOldFileStaysWhole) {
    const QString path = target.filePath(QStringLiteral("phone list.xls"));
    writeBytes(path, QByteArray("last year's list"));
    dialogs.saveNext(path);
    // Replacing a file takes a second reply, the Yes; the test that saves under a new name queues
    // the path alone.
    dialogs.answerNext(core::Yes);
    {
        FileSizeLimit full(kNearlyFull);
        clickPreviewButton("PushButton6");
    }
    const auto reports = errorReports();
    ASSERT_EQ(reports.size(), 1u) << reportTexts();
    EXPECT_TRUE(reports[0].text.contains(kSaveResults + QStringLiteral("130"))) << reportTexts();
    EXPECT_TRUE(reports[0].text.contains(path)) << reportTexts();
    EXPECT_EQ(dialogs.boxes.back().caption, QStringLiteral("Application Error"))
        << "no \"Done.\" after a copy that failed: " << reportTexts();
    EXPECT_EQ(fileBytes(path), QByteArray("last year's list"));
    EXPECT_EQ(filesIn(target.path()), QStringList{QStringLiteral("phone list.xls")});
    EXPECT_EQ(fileBytes(preview()->excelFile()), workbook) << "the working workbook is kept";

    // Room again: the same save goes through, byte for byte.
    dialogs.saveNext(path);
    dialogs.answerNext(core::Yes);
    clickPreviewButton("PushButton6");
    EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Done.")) << reportTexts();
    EXPECT_EQ(fileBytes(path), workbook);
}

TEST_F(FullDiskSavingTest, ANewFileOnAFullDiskIsReportedAndNoPartialFileAppears) {
    const QString path = target.filePath(QStringLiteral("new list.xls"));
    dialogs.saveNext(path);
    {
        FileSizeLimit full(kNearlyFull);
        clickPreviewButton("PushButton6");
    }
    ASSERT_EQ(errorReports().size(), 1u) << reportTexts();
    EXPECT_TRUE(errorReports()[0].text.contains(QStringLiteral("File too large"))) << reportTexts();
    // Not even an empty file may stay under the chosen name or beside it.
    EXPECT_TRUE(filesIn(target.path()).isEmpty()) << filesIn(target.path()).join(' ').toStdString();
    EXPECT_TRUE(previewShown());
}

} // namespace
