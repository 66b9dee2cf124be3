/*
 * Feeds hand-made cursor files to WindowPointer and checks both what it loads and which cursor a
 * window then shows. tinyCursor assembles the bytes, a test writes them to the path handCursorPath
 * gives, and loadHandCursor or loadCursorFile reads them back. HoverWindow supplies a live window
 * with nested widgets, over which QTest moves the mouse. The cursor file must be written before
 * loadHandCursor, and the window exposed before the mouse moves. Pointer state and cursor shape
 * are checked separately, because they can differ.
 */
#include "ui/look/WindowPointer.h"

#include "report/sheet/WindowPorts.h"
#include "tests/support/FileContents.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFrame>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Cursor files store numbers low byte first, so the conversion keeps the bytes the same on a host
// of either byte order.
void put16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// A 16 x 16 cursor, 32 bits a pixel, opaque red, with the given hot spot.
QByteArray tinyCursor(int hotX, int hotY) {
    constexpr int size = 16;
    QByteArray image;
    put32(image, 40);
    put32(image, size);
    // The height field counts the colour rows and the mask rows together, so 16 visible rows are
    // written as 32.
    put32(image, size * 2);
    put16(image, 1);
    put16(image, 32);
    // Six zero fields fill the header up to the 40 bytes it declares: 16 written so far plus 6 *
    // 4.
    for (int i = 0; i < 6; ++i)
        put32(image, 0);
    // Stored low byte first, a pixel becomes 00 00 FF FF: blue, green, red, alpha. One colour
    // throughout makes the order of the rows irrelevant.
    for (int i = 0; i < size * size; ++i)
        put32(image, 0xFFFF0000u);
    image.append(QByteArray(size * 4, '\0')); // AND mask: 16 rows of 4 bytes, all visible

    QByteArray file;
    put16(file, 0);
    put16(file, 2);
    put16(file, 1);
    file.append(char(size));
    file.append(char(size));
    file.append(char(0));
    file.append(char(0));
    put16(file, quint16(hotX));
    put16(file, quint16(hotY));
    put32(file, quint32(image.size()));
    // The image starts right after the directory: 6 bytes of header plus one 16-byte entry. A
    // change to the fields above has to keep this offset true.
    put32(file, 22);
    return file + image;
}

// A window with a frame holding a button and a grid, wired as the main window wires them.
struct HoverWindow {
    // Declared first because the members below take its address. It is also destroyed last, after
    // pointer, and deletes frame with its children.
    QWidget window;
    QFrame* frame = new QFrame(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Go"), frame);
    QTableView* grid = new QTableView(frame);
    ui::WindowPointer pointer{&window};

    HoverWindow() {
        window.resize(400, 300);
        frame->setGeometry(10, 10, 380, 280);
        button->setGeometry(10, 10, 100, 30);
        grid->setGeometry(10, 60, 300, 150);
        // The button lies inside the frame and the frame inside the window, so each level
        // registers its own state. Only the button asks for the hand.
        pointer.setPointerOnMouseMove(&window, report::MousePointer::Default);
        pointer.setPointerOnMouseMove(frame, report::MousePointer::Default);
        pointer.setPointerOnMouseMove(grid, report::MousePointer::Default);
        pointer.setPointerOnMouseMove(button, report::MousePointer::Custom);
        window.show();
    }
};

} // namespace

TEST(WindowPointer, ReadsImageAndHotSpotFromCursorFile) {
    tests::FreshEnvironment env;
    // Unequal hot spot coordinates reveal a swap of x and y.
    tests::writeFile(ui::WindowPointer::handCursorPath(env.programFolder()), tinyCursor(5, 3));
    const std::optional<QCursor> cursor =
        ui::WindowPointer::loadCursorFile(ui::WindowPointer::handCursorPath(env.programFolder()));
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor->hotSpot(), QPoint(5, 3));
    EXPECT_EQ(cursor->pixmap().size(), QSize(16, 16));
    EXPECT_EQ(cursor->pixmap().toImage().pixelColor(8, 8), QColor(255, 0, 0));
}

TEST(WindowPointer, FilesThatAreNoCursorGiveNone) {
    tests::FreshEnvironment env;
    const QString path = env.programFolder() + "/bad.cur";
    QByteArray icon = tinyCursor(0, 0);
    icon[2] = 1; // an icon directory, not a cursor
    // 30 bytes keep the 22-byte directory but only 8 of the 1128 image bytes it announces.
    const QByteArray truncated = tinyCursor(0, 0).left(30);
    QByteArray random;
    // Repeatable noise: it begins 0, 138, so the first 16-bit field is already not the zero a
    // cursor file starts with.
    for (int i = 0; i < 500; ++i)
        random.append(char((i * 7919) % 251));
    for (const QByteArray& data : {QByteArray(), icon, truncated, random, QByteArray("GIF89a")}) {
        tests::writeFile(path, data);
        EXPECT_FALSE(ui::WindowPointer::loadCursorFile(path).has_value()) << data.size();
    }
    EXPECT_FALSE(
        ui::WindowPointer::loadCursorFile(env.programFolder() + "/missing.cur").has_value());
    // The path of a folder exists but holds no file data, and must give no cursor either.
    EXPECT_FALSE(ui::WindowPointer::loadCursorFile(env.programFolder()).has_value());
}

TEST(WindowPointer, CursorPathThatCannotBeReadGivesNoHand) {
    tests::FreshEnvironment env;
    // A folder created at the cursor's own path makes the name exist while reading it as a file
    // fails.
    ASSERT_TRUE(QDir().mkpath(ui::WindowPointer::handCursorPath(env.programFolder())));
    HoverWindow w;
    EXPECT_FALSE(w.pointer.loadHandCursor(env.programFolder()));
    EXPECT_FALSE(w.pointer.hasMouseIcon());
}

TEST(WindowPointer, StatesGiveArrowHourglassAndHand) {
    tests::FreshEnvironment env;
    tests::writeFile(ui::WindowPointer::handCursorPath(env.programFolder()), tinyCursor(2, 2));
    HoverWindow w;
    ASSERT_TRUE(w.pointer.loadHandCursor(env.programFolder()));
    EXPECT_EQ(w.pointer.mousePointer(), report::MousePointer::Default);
    EXPECT_EQ(w.window.cursor().shape(), Qt::ArrowCursor);
    w.pointer.setMousePointer(report::MousePointer::Hourglass);
    EXPECT_EQ(w.window.cursor().shape(), Qt::WaitCursor);
    w.pointer.setMousePointer(report::MousePointer::Custom);
    EXPECT_EQ(w.window.cursor().shape(), Qt::BitmapCursor);
    // The hot spot shows that the bitmap cursor came from the file written above.
    EXPECT_EQ(w.window.cursor().hotSpot(), QPoint(2, 2));
    w.pointer.setMousePointer(report::MousePointer::Default);
    EXPECT_EQ(w.window.cursor().shape(), Qt::ArrowCursor);
}

TEST(WindowPointer, HandOverButtonArrowOverFrameGridAndBackground) {
    tests::FreshEnvironment env;
    tests::writeFile(ui::WindowPointer::handCursorPath(env.programFolder()), tinyCursor(2, 2));
    HoverWindow w;
    ASSERT_TRUE(w.pointer.loadHandCursor(env.programFolder()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));

    QTest::mouseMove(w.button, w.button->rect().center());
    EXPECT_EQ(w.pointer.mousePointer(), report::MousePointer::Custom);
    EXPECT_EQ(w.window.cursor().shape(), Qt::BitmapCursor);
    // A second move within the button must leave the hand in place.
    QTest::mouseMove(w.button, w.button->rect().center() + QPoint(3, 1));
    EXPECT_EQ(w.pointer.mousePointer(), report::MousePointer::Custom);

    // In the frame's coordinates this is right of the button, which ends at x 110, and above the
    // grid, which starts at y 60.
    QTest::mouseMove(w.frame, QPoint(200, 30));
    EXPECT_EQ(w.pointer.mousePointer(), report::MousePointer::Default);
    EXPECT_EQ(w.window.cursor().shape(), Qt::ArrowCursor);

    // Going back to the button first makes the next Default the result of the next move, not a
    // leftover.
    QTest::mouseMove(w.button, w.button->rect().center());
    EXPECT_EQ(w.pointer.mousePointer(), report::MousePointer::Custom);
    // A table view receives the mouse on its viewport, although the state was registered for the
    // grid itself.
    QTest::mouseMove(w.grid->viewport(), w.grid->viewport()->rect().center());
    EXPECT_EQ(w.pointer.mousePointer(), report::MousePointer::Default);

    QTest::mouseMove(w.button, w.button->rect().center());
    EXPECT_EQ(w.pointer.mousePointer(), report::MousePointer::Custom);
    // The frame begins at 10, 10, so this point hits the bare window.
    QTest::mouseMove(&w.window, QPoint(3, 3));
    EXPECT_EQ(w.pointer.mousePointer(), report::MousePointer::Default);
}

TEST(WindowPointer, HourglassStaysWhileMouseMoves) {
    tests::FreshEnvironment env;
    tests::writeFile(ui::WindowPointer::handCursorPath(env.programFolder()), tinyCursor(2, 2));
    HoverWindow w;
    ASSERT_TRUE(w.pointer.loadHandCursor(env.programFolder()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    w.pointer.setMousePointer(report::MousePointer::Hourglass);
    QTest::mouseMove(w.button, w.button->rect().center());
    QTest::mouseMove(w.grid->viewport(), w.grid->viewport()->rect().center());
    QTest::mouseMove(w.frame, QPoint(200, 30));
    // Lets queued mouse events arrive before the check, or a late one could go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.pointer.mousePointer(), report::MousePointer::Hourglass);
    EXPECT_EQ(w.window.cursor().shape(), Qt::WaitCursor);
}

TEST(WindowPointer, WithoutCursorFileTheHandIsTheArrow) {
    tests::FreshEnvironment env;
    HoverWindow w;
    EXPECT_FALSE(w.pointer.loadHandCursor(env.programFolder()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));
    QTest::mouseMove(w.button, w.button->rect().center());
    // The state still turns to Custom without an image; only the cursor shown falls back to the
    // arrow.
    EXPECT_EQ(w.pointer.mousePointer(), report::MousePointer::Custom);
    EXPECT_EQ(w.window.cursor().shape(), Qt::ArrowCursor);
}
