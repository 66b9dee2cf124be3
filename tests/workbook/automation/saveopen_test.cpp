/*
 * Checks that a workbook saved to a file opens again as it was built, and that failed saves and
 * opens say why and leave nothing behind. The main test builds a sample list in one Application,
 * saves it and reads it back through a second one. The others look at the file itself, its
 * permissions and first bytes, or make the operation fail through a bad path, a FaultPlan or a
 * damaged file.
 */
#include "workbook/automation/Application.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/Border.h"
#include "workbook/automation/FaultPlan.h"
#include "workbook/automation/Font.h"
#include "workbook/automation/Interior.h"
#include "workbook/automation/PageSetup.h"
#include "workbook/automation/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using workbook::AutomationError;

class SaveOpenTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so each has its own directory, which
    // is removed with its files when the fixture goes.
    QTemporaryDir folder;
    QString path(const QString& name) const { return folder.filePath(name); }

    // A small list sheet built the way the layout builds one.
    std::shared_ptr<workbook::Workbook> buildList(workbook::Application& app) {
        auto book = app.Workbooks().Add(1);
        app.Sheets().Item(1).SetName("Phone List");
        // The formats for the whole sheet come first, because the narrower ones below must
        // override them: done later, color 2 would paint over the 49 of B4:I4.
        app.Cells().Font().SetName("Century Gothic");
        app.Cells().Interior().SetColorIndex(2);
        app.Columns("E:E").SetColumnWidth(24.71);
        app.Rows("2:2").SetRowHeight(34.5);
        app.Range("B2").SetFormulaR1C1("Our Organization's Telephone List");
        app.Range("B2").Font().SetSize(20);
        app.Range("B2").Font().SetColorIndex(49);
        app.Range("B4:I4").Interior().SetColorIndex(49);
        app.Range("B4:I4").Font().SetFontStyle("bold");
        app.Range("F5").SetFormulaR1C1("0123 456");
        app.Range("F5").SetWrapText(true);
        app.Range("B5:I5").Borders(workbook::kEdgeTop).SetColorIndex(15);
        app.ActiveSheet().PageSetup().SetOrientation(workbook::kLandscape);
        // Leaves the active cell somewhere other than A1, so that the reading test can tell a
        // restored selection from a default one.
        app.Range("B6").Select();
        return book;
    }
};

TEST_F(SaveOpenTest, ASavedWorkbookOpensInANewInstanceAsItWasBuilt) {
    const auto builder = workbook::Application::create();
    const auto book = buildList(*builder);
    book->SaveAs(path("tavrel11111111.xls"));
    EXPECT_EQ(book->FullName(), QFileInfo(path("tavrel11111111.xls")).absoluteFilePath());

    // A separate instance, so that what is read below comes from the file and not from the
    // builder's memory.
    const auto reader = workbook::Application::create();
    const auto opened = reader->Workbooks().Open(path("tavrel11111111.xls"));
    EXPECT_EQ(reader->Workbooks().Count(), 1);
    // Open returns the very workbook that the collection holds, not a second object for it.
    EXPECT_EQ(reader->Workbooks().Item(reader->Workbooks().Count()), opened);
    EXPECT_EQ(reader->ActiveSheet().Name(), "Phone List");
    EXPECT_EQ(reader->ActiveCell().Address(), "$B$6");
    EXPECT_EQ(reader->Range("B2").FormulaR1C1(), "Our Organization's Telephone List");
    EXPECT_EQ(reader->Range("F5").FormulaR1C1(), "0123 456");
    EXPECT_EQ(reader->Range("B2").Font().Size(), 20);
    EXPECT_EQ(reader->Range("B2").Font().ColorIndex(), 49);
    // The style was set as "bold" on B4:I4 and reads back as "Bold", here from a cell inside that
    // range.
    EXPECT_EQ(reader->Range("C4").Font().FontStyle(), "Bold");
    EXPECT_EQ(reader->Range("C4").Interior().ColorIndex(), 49);
    // Z99 was never written to, so its color and font can come only from the formats of the whole
    // sheet.
    EXPECT_EQ(reader->Range("Z99").Interior().ColorIndex(), 2);
    EXPECT_EQ(reader->Range("Z99").Font().Name(), "Century Gothic");
    EXPECT_TRUE(reader->Range("F5").WrapText());
    EXPECT_EQ(reader->Range("D5").Borders(workbook::kEdgeTop).ColorIndex(), 15);
    // The .xls format holds column widths in 1/256 of a character, and 24.71 is not a multiple of
    // that, so a small difference is allowed. The row height must match exactly.
    EXPECT_NEAR(reader->Columns("E:E").ColumnWidth(), 24.71, 0.01);
    EXPECT_EQ(reader->Rows("2:2").RowHeight(), 34.5);
    EXPECT_EQ(reader->ActiveSheet().PageSetup().Orientation(), workbook::kLandscape);
    EXPECT_EQ(reader->ActiveSheet().UsedRange().Rows().Count(),
              builder->ActiveSheet().UsedRange().Rows().Count());
}

TEST_F(SaveOpenTest, ANewFileIsTheOwnersOnlyAndAnOldOneIsReplacedWhole) {
    const auto app = workbook::Application::create();
    const auto book = buildList(*app);
    book->SaveAs(path("new.xls"));
    struct stat info {};
    // Asserted, because info holds nothing useful if the call fails.
    ASSERT_EQ(::stat(QFile::encodeName(path("new.xls")).constData(), &info), 0);
    // The mask keeps the permission bits alone; 0600 lets the owner read and write and gives group
    // and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    QFile old(path("old.xls"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older file of some length");
    // Closing writes out the buffered text, so SaveAs really meets a file with older content.
    old.close();
    book->SaveAs(path("old.xls"));
    QFile saved(path("old.xls"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
    EXPECT_EQ(folder.path(), QFileInfo(path("old.xls")).absolutePath());
}

TEST_F(SaveOpenTest, SavingWhereNoFileCanBeWrittenSaysWhereAndWhy) {
    const auto app = workbook::Application::create();
    const auto book = app->Workbooks().Add();
    // Neither folder exists, and SaveAs is expected to fail instead of creating them.
    const QString target = path("missing/folder/book.xls");
    try {
        book->SaveAs(target);
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.description().startsWith("Method 'SaveAs' of object '_Workbook' failed"));
        EXPECT_TRUE(e.description().contains(target)) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(SaveOpenTest, TheSaveCanBeMadeToFailAndWritesNothingThen) {
    // The target path could be written, so the failure below comes from the plan alone.
    const auto app = workbook::Application::create(
        workbook::FaultPlan().failOperation(workbook::Operation::WorkbookSaveAs));
    const auto book = app->Workbooks().Add();
    EXPECT_THROW(book->SaveAs(path("book.xls")), AutomationError);
    EXPECT_FALSE(QFileInfo::exists(path("book.xls")));
}

TEST_F(SaveOpenTest, OpeningAMissingOrDamagedFileIsRefusedAndOpensNothing) {
    QFile junk(path("junk.xls"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Content with no workbook structure at all, while the next file has no bytes and the first
    // name in the list has no file.
    junk.write(QByteArray(1000, '\x5A'));
    junk.close();
    QFile empty(path("empty.xls"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const auto app = workbook::Application::create();
    for (const QString& name :
         {QStringLiteral("absent.xls"), QStringLiteral("junk.xls"), QStringLiteral("empty.xls")}) {
        try {
            app->Workbooks().Open(path(name));
            // Unlike FAIL, this does not leave the test, so the remaining names are still tried.
            ADD_FAILURE() << "no error for " << name.toStdString();
        } catch (const AutomationError& e) {
            EXPECT_TRUE(e.description().startsWith("Method 'Open' of object 'Workbooks' failed: "))
                << e.what();
            // The prefix alone is 44 characters long, so passing 50 proves that a reason follows
            // it.
            EXPECT_GT(e.description().size(), 50) << e.what();
        }
    }
    // A refused file must not stay in the collection as a half opened workbook.
    EXPECT_EQ(app->Workbooks().Count(), 0);
}

} // namespace
