/*
 * Tests the random home page visit, the colours and style sheet a skin file brings, window
 * centring and the file checks. The skin tests put a file or folder at the skin path before
 * calling ApplySkin, which finds it there by itself, then compare the controls' palettes with the
 * white they started with. Paths come from a fresh environment made first in each test that
 * touches files. The visit tests swap the draw and the URL opener and reset them at the end.
 */
#include "core/FileChecks.h"
#include "ui/Main0.h"

#include "core/ProgramPaths.h"
#include "core/SettingsStore.h"
#include "tests/support/TestEnvironment.h"
#include "ui/Options.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Creates the missing folders too. ASSERT_TRUE leaves only this function, so after a failed open
// the calling test runs on; the file is flushed and closed when it goes out of scope.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A main window with one control of each kind the skin colours, and two it leaves alone.
struct SkinnedWindow {
    // The form owns its children through Qt's parent links, so the pointers below need no deletion
    // and become invalid with it.
    QWidget form;
    QGroupBox* frame = new QGroupBox(QStringLiteral("Frame"), &form);
    QLabel* label = new QLabel(QStringLiteral("Label"), frame);
    QCheckBox* check = new QCheckBox(QStringLiteral("Check"), frame);
    QRadioButton* option = new QRadioButton(QStringLiteral("Option"), frame);
    QLabel* picture = new QLabel(&form);
    QPushButton* button = new QPushButton(QStringLiteral("Go"), frame);
    QTableView* grid = new QTableView(frame);

    SkinnedWindow() {
        // A picture box is a QLabel like the ordinary label, so it needs a mark of its own to be
        // told apart.
        Options::markAsPictureBox(*picture);
        for (QWidget* w : std::initializer_list<QWidget*>{&form, frame, label, check, option,
                                                          picture, button, grid}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Window, Qt::white);
            p.setColor(QPalette::Base, Qt::white);
            w->setPalette(p);
        }
    }
    QColor windowColour(QWidget* w) const { return w->palette().color(QPalette::Window); }
};

struct RandomHooks {
    std::vector<QUrl> opened;
    RandomHooks() {
        Main0::setUrlOpenerForTests([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~RandomHooks() {
        Main0::setRandomDrawForTests({});
        Main0::setUrlOpenerForTests({});
    }
};

} // namespace

TEST(OpenHomePageAtRandom, OpensTheMakersPageExactlyWhenSevenIsDrawn) {
    testsupport::FreshEnvironment env;
    RandomHooks hooks;
    // The neighbours of 7, both ends of the range and 70 must all stay without a visit.
    for (int drawn : {1, 6, 8, 70, 100}) {
        Main0::setRandomDrawForTests([drawn] { return drawn; });
        Main0::OpenHomePageAtRandom();
    }
    EXPECT_TRUE(hooks.opened.empty());
    Main0::setRandomDrawForTests([] { return 7; });
    Main0::OpenHomePageAtRandom();
    ASSERT_EQ(hooks.opened.size(), 1u);
    EXPECT_EQ(hooks.opened[0], QUrl(QStringLiteral("https://www.example.org/")));
}

TEST(OpenHomePageAtRandom, OpensTheConfiguredAddressAndIgnoresAFailingBrowser) {
    testsupport::FreshEnvironment env;
    settings::SaveSetting(QStringLiteral("HomePage"),
                          QStringLiteral("https://maker.example.net/list"));
    int calls = 0;
    Main0::setUrlOpenerForTests([&](const QUrl& url) {
        ++calls;
        EXPECT_EQ(url.toString(), QStringLiteral("https://maker.example.net/list"));
        return false;
    });
    Main0::setRandomDrawForTests([] { return 7; });
    Main0::OpenHomePageAtRandom();
    // The functions refer to local variables, so they are reset before the test returns.
    Main0::setRandomDrawForTests({});
    Main0::setUrlOpenerForTests({});
    EXPECT_EQ(calls, 1);
}

TEST(OpenHomePageAtRandom, RealDrawCoversOneToAHundredEvenlyOverTheDay) {
    std::vector<int> counts(101, 0);
    constexpr int kSecondsPerDay = 86400;
    for (int seed = 0; seed < kSecondsPerDay; ++seed) {
        const int drawn = Main0::DrawFromSeed(std::uint32_t(seed));
        ASSERT_GE(drawn, 1);
        ASSERT_LE(drawn, 100);
        ++counts[drawn];
    }
    // About one start in a hundred: 864 of the day's seeds, give or take a few dozen.
    EXPECT_GT(counts[7], 700);
    EXPECT_LT(counts[7], 1030);
    EXPECT_GT(*std::min_element(counts.begin() + 1, counts.end()), 600);
    EXPECT_NE(Main0::DrawFromSeed(1), Main0::DrawFromSeed(2)) << "the seed is used";
}

TEST(ApplySkin, WithoutSkinFileNothingChanges) {
    testsupport::FreshEnvironment env;
    SkinnedWindow w;
    Main0::ApplySkin(w.form);
    for (QWidget* c : {&w.form, static_cast<QWidget*>(w.frame), static_cast<QWidget*>(w.label),
                       static_cast<QWidget*>(w.check), static_cast<QWidget*>(w.option),
                       static_cast<QWidget*>(w.picture)})
        EXPECT_EQ(w.windowColour(c), QColor(Qt::white)) << c->metaObject()->className();
    EXPECT_TRUE(w.form.styleSheet().isEmpty());
}

TEST(ApplySkin, SkinFileGivesFaceColourToFramesLabelsChecksOptionsAndPictures) {
    testsupport::FreshEnvironment env;
    const QByteArray sheet = "QPushButton { font-weight: bold; }\n";
    writeFile(Main0::skinFilePath(), sheet);
    SkinnedWindow w;
    Main0::ApplySkin(w.form);
    const QColor face = Options::systemFaceColour();
    // If the system's face colour were white, the checks below could not tell a coloured control
    // from an untouched one.
    ASSERT_NE(face, QColor(Qt::white));
    for (QWidget* c : {&w.form, static_cast<QWidget*>(w.frame), static_cast<QWidget*>(w.label),
                       static_cast<QWidget*>(w.check), static_cast<QWidget*>(w.option),
                       static_cast<QWidget*>(w.picture)})
        EXPECT_EQ(w.windowColour(c), face) << c->metaObject()->className();
    EXPECT_EQ(w.windowColour(w.button), QColor(Qt::white));
    EXPECT_EQ(w.grid->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(w.form.styleSheet(), QString::fromUtf8(sheet));
}

TEST(ApplySkin, UnusableSkinFilesChangeNothing) {
    testsupport::FreshEnvironment env;
    QByteArray binary("QWidget { color: red; }");
    // The zero byte is appended by itself, because a QByteArray built from a literal ends at the
    // first zero.
    binary.append('\0');
    binary.append("\xff\xfe\x01", 3);
    // Empty, blank, with a zero byte, not valid UTF-8 (0xC3 must be followed by a continuation
    // byte, and 0x28 is none), an unclosed block and stray braces: each must count as no skin at
    // all.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("   \n\t "),
        binary,
        QByteArray("\xc3\x28 QWidget { color: red; }"),
        QByteArray("QWidget { color: red; "),
        QByteArray("}}}{{{ this is not a style sheet"),
    };
    for (const QByteArray& data : cases) {
        // Opening for writing empties the file, so each case replaces the one before; the new
        // window starts white again.
        writeFile(Main0::skinFilePath(), data);
        SkinnedWindow w;
        Main0::ApplySkin(w.form);
        EXPECT_EQ(w.windowColour(&w.form), QColor(Qt::white)) << data.toHex().constData();
        EXPECT_EQ(w.windowColour(w.label), QColor(Qt::white)) << data.toHex().constData();
        EXPECT_TRUE(w.form.styleSheet().isEmpty()) << data.toHex().constData();
    }
}

TEST(ApplySkin, SkinPathThatIsAFolderChangesNothing) {
    testsupport::FreshEnvironment env;
    // A folder of that name exists but cannot be read as a file, so a mere check for existence
    // would not be enough.
    ASSERT_TRUE(QDir().mkpath(Main0::skinFilePath()));
    SkinnedWindow w;
    Main0::ApplySkin(w.form);
    EXPECT_EQ(w.windowColour(&w.form), QColor(Qt::white));
}

// Called directly, this colours the form, frame, label, check box and option but passes over the
// marked picture box, which ApplySkin colours as well.
TEST(SetFaceBackColors, PictureBoxesKeepTheirColour) {
    SkinnedWindow w;
    Options::SetFaceBackColors(w.form);
    const QColor face = Options::systemFaceColour();
    EXPECT_EQ(w.windowColour(&w.form), face);
    EXPECT_EQ(w.windowColour(w.frame), face);
    EXPECT_EQ(w.windowColour(w.label), face);
    EXPECT_EQ(w.windowColour(w.check), face);
    EXPECT_EQ(w.windowColour(w.option), face);
    EXPECT_EQ(w.windowColour(w.picture), QColor(Qt::white));
    EXPECT_EQ(w.windowColour(w.button), QColor(Qt::white));
}

TEST(CenterForm, WindowLargerThanTheScreenGetsANegativePosition) {
    QWidget small;
    small.resize(200, 100);
    Main0::CenterForm(small);
    const QRect screen = small.screen()->geometry();
    EXPECT_EQ(small.frameGeometry().center().x() - screen.center().x(), 0);
    QWidget large;
    // With 400 by 300 pixels more than the screen, a centred window begins about 200 left of it
    // and 150 above it, and must not be moved back to the edge.
    large.resize(screen.width() + 400, screen.height() + 300);
    Main0::CenterForm(large);
    EXPECT_LT(large.frameGeometry().left(), screen.left());
    EXPECT_LT(large.frameGeometry().top(), screen.top());
}

TEST(FileExists, ExistingFileOnlyTrue) {
    testsupport::FreshEnvironment env;
    const QString file = env.programFolder() + "/here.txt";
    writeFile(file, "x");
    EXPECT_TRUE(files::exists(file));
    EXPECT_FALSE(files::exists(env.programFolder() + "/missing.txt"));
    EXPECT_FALSE(files::exists(env.programFolder() + "/no/such/folder/file.txt"));
    EXPECT_FALSE(files::exists(QString()));
}

TEST(DeleteFileQuietly, RemovesAFileAndIgnoresAMissingOne) {
    testsupport::FreshEnvironment env;
    const QString file = env.programFolder() + "/gone.txt";
    writeFile(file, "x");
    files::removeQuietly(file);
    EXPECT_FALSE(QFile::exists(file));
    // The file is gone already: a second removal and one in a missing folder have to pass without
    // effect.
    files::removeQuietly(file);
    files::removeQuietly(env.programFolder() + "/no/such/folder/file.txt");
    // Only the file named goes: a folder is not a file, and a link goes without its target.
    const QString folder = env.programFolder() + "/empty folder";
    ASSERT_TRUE(QDir().mkpath(folder));
    files::removeQuietly(folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    const QString target = env.programFolder() + "/target.txt";
    const QString link = env.programFolder() + "/link.txt";
    writeFile(target, "kept");
    ASSERT_TRUE(QFile::link(target, link));
    files::removeQuietly(link);
    // isSymLink looks at the link itself, while QFile::exists follows links to their target.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
}

TEST(InDevelopmentEnvironment, RecognisesTheBuildTree) {
    testsupport::FreshEnvironment env;
    EXPECT_FALSE(files::inDevelopmentEnvironment());
    const QString app = env.programFolder() + "/app";
    ASSERT_TRUE(QDir().mkpath(app));
    paths::setProgramFolder(app);
    EXPECT_FALSE(files::inDevelopmentEnvironment());
    // The cache file is in the parent of the program folder, which is enough; with the program
    // folder set to the parent, it is found there directly.
    writeFile(env.programFolder() + "/CMakeCache.txt", "# cache\n");
    EXPECT_TRUE(files::inDevelopmentEnvironment());
    paths::setProgramFolder(env.programFolder());
    EXPECT_TRUE(files::inDevelopmentEnvironment());
    // This folder does not exist, yet the cache file in its parent still decides.
    paths::setProgramFolder(env.programFolder() + "/vanished");
    EXPECT_TRUE(files::inDevelopmentEnvironment());
}
