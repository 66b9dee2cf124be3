/*
 * Checks that a usable skin file in the program folder gives a window its style sheet and the
 * system face colour, and that an absent or unusable one leaves the window as it was.
 * SkinnedWindow paints its controls white first, so a changed colour shows which of them were
 * reached. The tests write the file at ui::filePath(), call ui::apply() and compare palettes. The
 * last test calls setFaceBackColours() directly, which spares picture boxes where apply() colours
 * them too.
 */
#include "ui/look/FaceColours.h"
#include "ui/look/Skin.h"

#include "core/SettingsStore.h"
#include "tests/support/FileContents.h"
#include "tests/support/TestEnvironment.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// A main window with one control of each kind the skin colours, and two it leaves alone.
struct SkinnedWindow {
    // Declared first because the pointers below are created as its children or grandchildren; its
    // destructor deletes them.
    QWidget form;
    QGroupBox* frame = new QGroupBox(QStringLiteral("Frame"), &form);
    QLabel* label = new QLabel(QStringLiteral("Label"), frame);
    QCheckBox* check = new QCheckBox(QStringLiteral("Check"), frame);
    QRadioButton* option = new QRadioButton(QStringLiteral("Option"), frame);
    QLabel* picture = new QLabel(&form);
    QPushButton* button = new QPushButton(QStringLiteral("Go"), frame);
    QTableView* grid = new QTableView(frame);

    SkinnedWindow() {
        // Marks this label as a picture box; without the mark it would be treated like the plain
        // label above.
        ui::markAsPictureBox(*picture);
        for (QWidget* w : std::initializer_list<QWidget*>{&form, frame, label, check, option,
                                                          picture, button, grid}) {
            // White is set explicitly on each control, so the tests do not depend on the
            // platform's default palette.
            QPalette p = w->palette();
            p.setColor(QPalette::Window, Qt::white);
            p.setColor(QPalette::Base, Qt::white);
            w->setPalette(p);
        }
    }
    QColor windowColour(QWidget* w) const { return w->palette().color(QPalette::Window); }
};

} // namespace

TEST(Skin, WithoutSkinFileNothingChanges) {
    tests::FreshEnvironment env;
    SkinnedWindow w;
    ui::apply(w.form, env.programFolder());
    // The casts give the braced list a single element type, which the range-for needs to deduce
    // it.
    for (QWidget* c : {&w.form, static_cast<QWidget*>(w.frame), static_cast<QWidget*>(w.label),
                       static_cast<QWidget*>(w.check), static_cast<QWidget*>(w.option),
                       static_cast<QWidget*>(w.picture)})
        EXPECT_EQ(w.windowColour(c), QColor(Qt::white)) << c->metaObject()->className();
    EXPECT_TRUE(w.form.styleSheet().isEmpty());
}

TEST(Skin, SkinFileGivesFaceColourToFramesLabelsChecksOptionsAndPictures) {
    tests::FreshEnvironment env;
    const QByteArray sheet = "QPushButton { font-weight: bold; }\n";
    tests::writeFile(ui::filePath(env.programFolder()), sheet);
    SkinnedWindow w;
    ui::apply(w.form, env.programFolder());
    const QColor face = ui::systemFaceColour();
    // If the system face colour were white, the comparisons below would pass without any
    // colouring, so the test stops here.
    ASSERT_NE(face, QColor(Qt::white));
    for (QWidget* c : {&w.form, static_cast<QWidget*>(w.frame), static_cast<QWidget*>(w.label),
                       static_cast<QWidget*>(w.check), static_cast<QWidget*>(w.option),
                       static_cast<QWidget*>(w.picture)})
        EXPECT_EQ(w.windowColour(c), face) << c->metaObject()->className();
    // Buttons and grids are outside the skin's colouring and keep the white they were given.
    EXPECT_EQ(w.windowColour(w.button), QColor(Qt::white));
    EXPECT_EQ(w.grid->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(w.form.styleSheet(), QString::fromUtf8(sheet));
}

// Covers empty and blank files, a zero byte after a valid rule, invalid UTF-8, an unclosed brace
// and plain nonsense. Rejection must be complete: neither colours nor style sheet may change.
TEST(Skin, UnusableSkinFilesChangeNothing) {
    tests::FreshEnvironment env;
    QByteArray binary("QWidget { color: red; }");
    binary.append('\0');
    // The length is passed explicitly so that exactly these three bytes are added.
    binary.append("\xff\xfe\x01", 3);
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("   \n\t "),
        binary,
        QByteArray("\xc3\x28 QWidget { color: red; }"),
        QByteArray("QWidget { color: red; "),
        QByteArray("}}}{{{ this is not a style sheet"),
    };
    for (const QByteArray& data : cases) {
        tests::writeFile(ui::filePath(env.programFolder()), data);
        // A new window per case, so that one case's changes cannot hide or cause another's
        // failure.
        SkinnedWindow w;
        ui::apply(w.form, env.programFolder());
        EXPECT_EQ(w.windowColour(&w.form), QColor(Qt::white)) << data.toHex().constData();
        EXPECT_EQ(w.windowColour(w.label), QColor(Qt::white)) << data.toHex().constData();
        EXPECT_TRUE(w.form.styleSheet().isEmpty()) << data.toHex().constData();
    }
}

TEST(Skin, SkinPathThatIsAFolderChangesNothing) {
    tests::FreshEnvironment env;
    // Makes a folder at the very path where the skin file is expected, so the path exists but
    // cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(ui::filePath(env.programFolder())));
    SkinnedWindow w;
    ui::apply(w.form, env.programFolder());
    EXPECT_EQ(w.windowColour(&w.form), QColor(Qt::white));
}

TEST(FaceColours, PictureBoxesKeepTheirColour) {
    SkinnedWindow w;
    ui::setFaceBackColours(w.form);
    const QColor face = ui::systemFaceColour();
    EXPECT_EQ(w.windowColour(&w.form), face);
    EXPECT_EQ(w.windowColour(w.frame), face);
    EXPECT_EQ(w.windowColour(w.label), face);
    EXPECT_EQ(w.windowColour(w.check), face);
    EXPECT_EQ(w.windowColour(w.option), face);
    // The picture mark matters here: the other label turns to the face colour while this one stays
    // white.
    EXPECT_EQ(w.windowColour(w.picture), QColor(Qt::white));
    EXPECT_EQ(w.windowColour(w.button), QColor(Qt::white));
}
