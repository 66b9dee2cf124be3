/*
 * Runs "Start Creating Template" with a temporary folder that cannot take the workbook, once for
 * each of four faults. The fixture starts the program on three stored rows, and only then does the
 * test break the folder and start the run. It checks the reports, the window's state and that no
 * files are left, then goes back from the empty preview. Last, it mends the folder and repeats the
 * run in the same program, so anything the failed run left switched off or open would show.
 */
#include "tests/reliability/ProgramFixture.h"
#include "tests/support/RequiredChild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using tests::FileSizeLimit;
using tests::writeBytes;

namespace {

// Stops just before the line number, so the test can add one for the first report and match the
// later ones by routine alone.
const QString kGenerationRun =
    QStringLiteral("in Quenwick11/29/2013.OrganizationalTelephoneList.GenerateReport0 at line ");

enum class Fault { Missing, BelowAFile, ReadOnly, Full };

// The name becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct Case {
    const char* name;
    Fault fault;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Case. Without it
// a failure would print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// ProgramFixture is already a test fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TemporaryFolderTest : public tests::ProgramFixture,
                            public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        // The rows must be stored before the program starts, as the window reads them then.
        storeRows({QStringLiteral("Abbott"), QStringLiteral("Baker"), QStringLiteral("Carter")});
        startProgram();
    }

    // Breaks the temporary folder as the case says and returns the folder the program uses.
    QString breakFolder(Fault fault) {
        switch (fault) {
        case Fault::Missing:
            return temp.filePath(QStringLiteral("gone"));
        case Fault::BelowAFile:
            // Refused even to root: nothing can be created below a plain file.
            writeBytes(temp.filePath(QStringLiteral("plain")), "not a folder");
            return temp.filePath(QStringLiteral("plain/sub"));
        case Fault::ReadOnly: {
            const QString folder = temp.filePath(QStringLiteral("locked"));
            QDir().mkpath(folder);
            ::chmod(QFile::encodeName(folder).constData(), 0555);
            // Mode 0555 still allows listing, so the test can check that the folder stayed empty.
            return folder;
        }
        // The folder itself stays usable here; the test brings about the fault with a file size
        // limit around the run.
        case Fault::Full:
            return temp.path();
        }
        return {};
    }
};

TEST_P(TemporaryFolderTest, TheRunReportsItsFailuresBackWorksAndTheNextRunSucceeds) {
    const Fault fault = GetParam().fault;
    if (fault == Fault::ReadOnly && ::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root; the folder below a file stands in";
    const QString folder = breakFolder(fault);
    setTemporaryFolder(folder);
    {
        // Set only for Full, and gone at the end of this block, so the later run can write.
        std::optional<FileSizeLimit> full;
        if (fault == Fault::Full)
            full.emplace(2048);
        startCreatingTemplate();
    }
    const auto reports = errorReports();
    ASSERT_FALSE(reports.empty()) << "a run that cannot write its workbook says so";
    EXPECT_TRUE(reports[0].text.contains(kGenerationRun + QStringLiteral("158"))) << reportTexts();
    for (const auto& report : reports)
        EXPECT_TRUE(report.text.contains(kGenerationRun)) << reportTexts();
    EXPECT_EQ(form->mousePointer(), report::MousePointer::Default) << "the hourglass is gone";
    // With updates left off, the window would stay on screen but no longer repaint.
    EXPECT_FALSE(!form->updatesEnabled());
    if (fault != Fault::Full)
        EXPECT_TRUE(QDir(folder).isEmpty()) << "nothing appears in the broken folder";
    else
        EXPECT_TRUE(temporaryFolderEntries().isEmpty())
            << temporaryFolderEntries().join(' ').toStdString();

    // The preview window comes up empty and "< Back" leads home with the rows as they were.
    ASSERT_TRUE(previewShown());
    // The failed run's boxes are still in the list, so only growth from here on counts against "<
    // Back".
    const std::size_t reportsBeforeBack = dialogs.boxes.size();
    clickPreviewButton("PushButton8");
    EXPECT_EQ(dialogs.boxes.size(), reportsBeforeBack) << reportTexts();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(previewShown());
    EXPECT_EQ(lastNames(), (QStringList{"Abbott", "Baker", "Carter"}));

    // Mended, the same program makes its workbook and preview.
    if (fault == Fault::ReadOnly)
        ::chmod(QFile::encodeName(folder).constData(), 0755);
    setTemporaryFolder(temp.path());
    const std::size_t boxesBefore = dialogs.boxes.size();
    startCreatingTemplate();
    EXPECT_EQ(dialogs.boxes.size(), boxesBefore) << reportTexts();
    ASSERT_TRUE(previewShown());
    EXPECT_FALSE(form->isVisible());
    const QFileInfo workbook(preview()->excelFile());
    // absoluteFilePath gives the temporary folder itself; absolutePath on it would give its
    // parent.
    EXPECT_EQ(workbook.absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    EXPECT_TRUE(workbook.isFile());
    EXPECT_GT(workbook.size(), 0);
    clickPreviewButton("PushButton8");
    // Asks the disk again by path, because a QFileInfo may answer from what it cached while the
    // workbook existed.
    EXPECT_FALSE(QFile::exists(workbook.filePath())) << "\"< Back\" deletes the working workbook";
    EXPECT_TRUE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Faults, TemporaryFolderTest,
                         ::testing::Values(Case{"Missing", Fault::Missing},
                                           Case{"BelowAFile", Fault::BelowAFile},
                                           Case{"ReadOnly", Fault::ReadOnly},
                                           Case{"Full", Fault::Full}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
