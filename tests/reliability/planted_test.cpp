#include "report/sheet/WorkbookNameDraw.h"
#include "tests/reliability/ProgramFixture.h"
#include "tests/support/RequiredChild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using tests::fileBytes;
using tests::writeBytes;

namespace {

constexpr quint64 kDrawState = 0x5eed5eed5eedull;

float fixedTimeOfDay() {
    return 36000.5f;
}

// The first working workbook name the generation run will draw with the fixed draw.
QString firstDrawnName() {
    report::NameDraw draw(kDrawState, fixedTimeOfDay);
    QString name = QStringLiteral("tavrel");
    for (int i = 0; i < 8; ++i) {
        draw.reseed();
        name += QString::number(report::NameDraw::digitFrom(draw.next()));
    }
    return name + QStringLiteral(".xls");
}

enum class Plant { LinkToAFile, DanglingLink, PlainFile, Folder };

struct Case {
    const char* name;
    Plant plant;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// What lies at a path, without following a link: "link -> target", "file: bytes", "folder".
std::string describeEntry(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return "nothing";
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(native.constData(), target, sizeof target);
        return "link -> " + std::string(target, n > 0 ? size_t(n) : 0);
    }
    if (S_ISDIR(st.st_mode))
        return "folder with " +
               std::to_string(QDir(path)
                                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)
                                  .size()) +
               " entries";
    return "file: " + fileBytes(path).toStdString();
}

class PlantedFileTest : public tests::ProgramFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        services.randomSeed = [] { return kDrawState; };
        services.timeOfDay = fixedTimeOfDay;
        storeRows({QStringLiteral("Abbott"), QStringLiteral("Baker")});
        startProgram();
        victim = elsewhere.filePath(QStringLiteral("victim.txt"));
        writeBytes(victim, "someone else's file");
        pictureVictim = elsewhere.filePath(QStringLiteral("picture victim.txt"));
        writeBytes(pictureVictim, "another file of theirs");
    }
    void TearDown() override { ProgramFixture::TearDown(); }

    void plant(Plant what, const QString& path) {
        switch (what) {
        case Plant::LinkToAFile:
            ASSERT_TRUE(QFile::link(victim, path));
            break;
        case Plant::DanglingLink:
            ASSERT_TRUE(
                QFile::link(elsewhere.filePath(QStringLiteral("made through a link")), path));
            break;
        case Plant::PlainFile:
            writeBytes(path, "planted");
            break;
        case Plant::Folder:
            ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
            break;
        }
    }

    QTemporaryDir elsewhere;
    QString victim;
    QString pictureVictim;
};

// Without a plant the run takes the very name the cases plant, so each case meets its plant.
TEST_F(PlantedFileTest, WithNothingPlantedTheRunTakesTheFirstDrawnName) {
    startCreatingTemplate();
    ASSERT_TRUE(previewShown());
    EXPECT_EQ(preview()->excelFile(), temp.filePath(firstDrawnName()));
}

TEST_P(PlantedFileTest, StartCreatingTemplateNeverFollowsNorReplacesWhatIsPlanted) {
    const QString workbookName = temp.filePath(firstDrawnName());
    const QString pictureName = temp.filePath(QStringLiteral("temp.bmp"));
    plant(GetParam().plant, workbookName);
    ASSERT_TRUE(QFile::link(pictureVictim, pictureName));
    const std::string plantedWorkbook = describeEntry(workbookName);
    const std::string plantedPicture = describeEntry(pictureName);

    startCreatingTemplate();
    EXPECT_TRUE(errorReports().empty()) << reportTexts();
    ASSERT_TRUE(previewShown());
    // The image box is the picture with a pixel of frame each side.
    EXPECT_GT(tests::requiredChild<QWidget>(*preview(), "Picture1")->width(), 2)
        << "the preview has its picture";

    const QString working = preview()->excelFile();
    EXPECT_NE(working, workbookName) << "a taken name is drawn again";
    EXPECT_TRUE(QFileInfo(working).fileName().startsWith(QStringLiteral("tavrel")));
    EXPECT_EQ(QFileInfo(working).absolutePath(), QFileInfo(temp.path()).absoluteFilePath());
    EXPECT_TRUE(describeEntry(working).rfind("file: \xD0\xCF\x11\xE0", 0) == 0)
        << "the working workbook is a file of its own: " << describeEntry(working);

    EXPECT_EQ(describeEntry(workbookName), plantedWorkbook);
    EXPECT_EQ(describeEntry(pictureName), plantedPicture);
    EXPECT_EQ(fileBytes(victim), QByteArray("someone else's file"));
    EXPECT_EQ(fileBytes(pictureVictim), QByteArray("another file of theirs"));
    EXPECT_EQ(describeEntry(elsewhere.filePath(QStringLiteral("made through a link"))), "nothing");
    EXPECT_EQ(temporaryFolderEntries().size(), 3)
        << "the planted two and the workbook, no picture file left behind: "
        << temporaryFolderEntries().join(' ').toStdString();

    // "< Back" deletes the working workbook only.
    clickPreviewButton("PushButton8");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(describeEntry(working), "nothing");
    EXPECT_EQ(describeEntry(workbookName), plantedWorkbook);
    EXPECT_EQ(describeEntry(pictureName), plantedPicture);
    EXPECT_EQ(fileBytes(victim), QByteArray("someone else's file"));

    // So does closing the preview window after another run.
    startCreatingTemplate();
    ASSERT_TRUE(previewShown());
    const QString second = preview()->excelFile();
    EXPECT_NE(second, workbookName);
    preview()->close();
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(describeEntry(second), "nothing");
    EXPECT_EQ(describeEntry(workbookName), plantedWorkbook);
    EXPECT_EQ(describeEntry(pictureName), plantedPicture);
    EXPECT_EQ(fileBytes(victim), QByteArray("someone else's file"));
    EXPECT_EQ(fileBytes(pictureVictim), QByteArray("another file of theirs"));
}

// In a temporary folder others may write to and that has no sticky bit, another user can put
// a file of theirs in the working workbook's place while the preview is open: it is not saved
// as the user's list, and going back leaves it where it is.
TEST_F(PlantedFileTest, AWorkbookSwappedWhileThePreviewIsOpenIsNotSaved) {
    startCreatingTemplate();
    ASSERT_TRUE(previewShown());
    const QString working = preview()->excelFile();
    // The same bytes in another file: removed and made again, the new file may well get the
    // inode number just freed.
    const QByteArray swapped = fileBytes(working);
    ASSERT_TRUE(QFile::remove(working));
    writeBytes(working, swapped);

    const QString chosen = elsewhere.filePath(QStringLiteral("phone list.xls"));
    dialogs.saveNext(chosen);
    clickPreviewButton("PushButton6");
    const auto reports = errorReports();
    ASSERT_EQ(reports.size(), 1u) << reportTexts();
    EXPECT_TRUE(reports[0].text.contains(QStringLiteral("PushButton6_Click at line 130")))
        << reportTexts();
    EXPECT_TRUE(reports[0].text.contains(QStringLiteral("is no longer the file Brindlemark wrote")))
        << reportTexts();
    EXPECT_NE(dialogs.boxes.back().text, QStringLiteral("Done."));
    EXPECT_EQ(describeEntry(chosen), "nothing");

    clickPreviewButton("PushButton8");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(fileBytes(working), swapped);
}

INSTANTIATE_TEST_SUITE_P(Plants, PlantedFileTest,
                         ::testing::Values(Case{"LinkToAFile", Plant::LinkToAFile},
                                           Case{"DanglingLink", Plant::DanglingLink},
                                           Case{"PlainFile", Plant::PlainFile},
                                           Case{"Folder", Plant::Folder}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
