/*
 * Drives the preview window through its child widgets, menus, keys and mouse, then checks its
 * geometry, drawn pixels and side effects. The picture helpers build worksheets of a known pixel
 * size, so a test can calculate where a coloured cell must show. The fixture adds a real temporary
 * workbook file, scripted message boxes, a main-window double and a counter in place of ending the
 * program. Its tests mainly call open(), act, and then look at the image box, the scroll bars, the
 * zoom label or what was recorded. The expected numbers rest on a view of 620 x 493 pixels, an
 * image box 2 pixels larger than the scaled picture, and zoom steps of a quarter.
 */
#include "ui/preview/PreviewWindow.h"

#include "core/FileIdentity.h"
#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "phonelist/store/PhoneListStore.h"
#include "report/sheet/WindowPorts.h"
#include "tests/support/RequiredChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "ui/look/FaceColours.h"
#include "ui/look/WindowPointer.h"
#include "ui/preview/PreviewImageBox.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Interior.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/render/SheetGeometry.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGroupBox>
#include <QImageWriter>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

// A sheet picture of the given size, filled with the background colour (a colour index),
// with a black square of 20 pixels at (100, 100): columns of 100, 20 and the rest, rows of
// 100, 20 and the rest in parts a row may hold.
std::shared_ptr<const workbook::SheetSnapshot> markedPicture(QSize size, int background = 2) {
    auto app = workbook::Application::create();
    auto book = app->Workbooks().Add(1);
    // Converts pixels to a column width in characters: 5 pixels of padding come off first, and the
    // rest is divided by the width of a digit. If a digit were 7 pixels wide, 100 pixels would
    // give 95 / 7, about 13.57 characters.
    const auto width = [](int pixels) { return (pixels - 5) / double(workbook::maxDigitWidth()); };
    app->Columns(QStringLiteral("A:A")).SetColumnWidth(width(100));
    app->Columns(QStringLiteral("B:B")).SetColumnWidth(width(20));
    // The third column takes what the first two leave, 880 of 1000 pixels. A picture must be wider
    // than 125 pixels for this width to be positive.
    app->Columns(QStringLiteral("C:C")).SetColumnWidth(width(size.width() - 120));
    std::vector<int> rows{100, 20};
    // The height below the square is cut into rows of at most 400 pixels. A height of 1000 leaves
    // 880, which becomes 400, 400 and 80; a height of 120 adds no row.
    for (int left = size.height() - 120; left > 0; left -= 400)
        rows.push_back(std::min(left, 400));
    // Rows are addressed from 1, hence row + 1. Heights are given in points, 0.75 to a pixel at 96
    // pixels to the inch, so 100 pixels become 75 points.
    for (size_t row = 0; row < rows.size(); ++row)
        app->Rows(QStringLiteral("%1:%1").arg(row + 1)).SetRowHeight(rows[row] * 0.75);
    // The background goes on before the black cell; the other way round it would paint over B2. It
    // reaches the last row and column, so the used range covers the whole picture.
    app->Range(QStringLiteral("A1:C%1").arg(rows.size())).Interior().SetColorIndex(background);
    app->Range(QStringLiteral("B2")).Interior().SetColorIndex(1);
    auto snapshot = std::make_shared<const workbook::SheetSnapshot>(
        book->ActiveSheet().UsedRange().CopySnapshot());
    // The tests calculate positions from the requested size, so a width or height that was rounded
    // is reported here and not as a puzzling wrong colour later.
    EXPECT_EQ(snapshot->size(), size);
    return snapshot;
}

// A picture like markedPicture's with its last row red: the row that a view short of the far
// edge cuts.
std::shared_ptr<const workbook::SheetSnapshot> lastRowRed(QSize size) {
    auto app = workbook::Application::create();
    auto book = app->Workbooks().Add(1);
    // A single column spans the whole width, with the same 5 pixels of padding taken off.
    app->Columns(QStringLiteral("A:A"))
        .SetColumnWidth((size.width() - 5) / double(workbook::maxDigitWidth()));
    // Whole rows of 100 pixels: a height of 2000 gives 20 rows, and A20 becomes the red one. A
    // height that is no multiple of 100 loses its remainder here and fails the size check below.
    const int rows = size.height() / 100;
    for (int row = 1; row <= rows; ++row)
        app->Rows(QStringLiteral("%1:%1").arg(row)).SetRowHeight(100 * 0.75);
    // The rows above get a height but no fill. The size check also proves that they still count as
    // part of the picture.
    app->Range(QStringLiteral("A%1").arg(rows)).Interior().SetColorIndex(3);
    auto snapshot = std::make_shared<const workbook::SheetSnapshot>(
        book->ActiveSheet().UsedRange().CopySnapshot());
    EXPECT_EQ(snapshot->size(), size);
    return snapshot;
}

// A turn of the mouse wheel over a widget, in eighths of a degree (a notch is 120).
void turnWheel(QWidget* over, QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
    // The centre of a large image box can lie outside the view. That does not matter here, because
    // the event is sent straight to the widget and not found by position.
    const QPointF at = QPointF(over->rect().center());
    // The pixel delta stays null, so the angle alone says how far the wheel turned.
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // sendEvent returns after the widget has handled the event, so a caller can check the new
    // position on its next line.
    QCoreApplication::sendEvent(over, &wheel);
}

// Gives an empty snapshot object, not a null pointer. The window answers it with an image box of 0
// x 0, without even the frame.
std::shared_ptr<const workbook::SheetSnapshot> noPicture() {
    return std::make_shared<const workbook::SheetSnapshot>();
}

// Remembers the pointer it is given and counts shows and hides, which lets a test tell going back
// (shown rises) from closing (shown stays 0).
class MainWindowDouble : public report::MainWindowPort {
public:
    void setMousePointer(report::MousePointer pointer) override { m_pointer = pointer; }
    report::MousePointer mousePointer() const override { return m_pointer; }
    void showWindow() override {
        // The throw comes before the count, so a failed attempt leaves shown as it was.
        if (failShow)
            throw std::runtime_error("The main window cannot be shown.");
        ++shown;
    }
    bool failShow = false;
    void hideWindow() override { ++hidden; }
    int shown = 0;
    int hidden = 0;

private:
    report::MousePointer m_pointer = report::MousePointer::Default;
};

// GoogleTest builds a new fixture object for each test, so zoom, files, settings and counters do
// not carry over from one test to the next.
class PreviewWindowTest : public ::testing::Test {
protected:
    PreviewWindowTest() {
        // The form is a member and already exists when this runs, so the count works only if the
        // window asks this same services object at closing time. Counting in place of quitting
        // lets a test go on and check what closing left behind.
        services.endProgram = [this] { ++programEnds; };
        workbook = folder.filePath(QStringLiteral("tavrel12345678.xls"));
        // A real file is needed because going back and closing are judged by whether it still
        // exists. The local QFile closes it when the constructor ends.
        QFile file(workbook);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("workbook");
    }

    // Searches all depths below the form by object name. A miss is recorded as a failure with the
    // name, but null is still returned, so a test that uses the result at once depends on the name
    // being right.
    template <typename T> T* child(const char* name) {
        T* found = form.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QWidget* imageBox() { return child<QWidget>("Picture1"); }
    // The zoom level beside "Zoom:", as the picture shows.
    QString zoomLevel() { return child<QLabel>("ZoomLevel")->text(); }
    // The position is relative to the box's parent, so scrolling makes it negative: 50 pixels to
    // the right and 20 down give a top-left of (-50, -20).
    QRect box() { return imageBox()->geometry(); }
    // click() runs the connected code before it returns, and does nothing on a disabled button.
    void click(const char* button) { child<QPushButton>(button)->click(); }
    // Picture and workbook are set before the window is shown, so the first layout already has
    // them. A call with a new picture also puts zoom and position back to the start, while
    // showWindow() alone keeps them. A failed ASSERT leaves this helper only, and the calling test
    // goes on.
    void open(std::shared_ptr<const workbook::SheetSnapshot> picture) {
        form.setPreviewSnapshot(std::move(picture));
        form.setExcelFile(workbook, core::holdOpen(workbook));
        form.showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Colour of the picture's point (x, y) as the viewport shows it at the given zoom.
    QColor shownAt(int x, int y, double zoom) {
        // The grab is of the viewport and not of the image box, so it shows the picture clipped
        // and shifted as it is on the screen. A point asked for must therefore lie inside the
        // view.
        const QImage shot = child<QWidget>("Picture2")->grab().toImage();
        // The 2 pixels are one for the viewport's frame and one for the image box's own. With the
        // box at (0, 0) and zoom 2.0, picture point (110, 110) is read at (222, 222); with the box
        // at (-50, -20) and zoom 1.0 it is read at (62, 92).
        const QPoint inner = box().topLeft() + QPoint(2, 2);
        return shot.pixelColor(inner.x() + int(x * zoom), inner.y() + int(y * zoom));
    }

    // Members are built from top to bottom and destroyed in reverse. The form is given the list,
    // the services and the main window, so it has to stay below them.
    tests::FreshEnvironment environment;
    tests::ScriptedDialogs dialogs;
    core::Services services = tests::quietServices(environment, dialogs);
    QTemporaryDir folder;
    QString workbook;
    MainWindowDouble mainWindow;
    phonelist::PhoneList list;
    ui::PreviewWindow form{list, services, workbook::Engine(), &mainWindow};
    int programEnds = 0;
};

// Returns the first entry whose text matches once the "&" that marks its access key is removed. A
// miss is recorded as a failure and gives null, so callers that trigger the result need an entry
// that exists.
QAction* menuItem(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text().remove('&') == text)
            return action;
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
}

// Writes a 16 x 16 cursor file with its hot spot at (0, 0).
void writeCursorFile(const QString& path) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The image is first written as an icon into memory, because the two formats share their
    // layout and a few header bytes can then be changed before the file is written.
    QImageWriter writer(&buffer, "ico");
    ASSERT_TRUE(writer.write(image));
    QByteArray data = buffer.data();
    data[2] = 2; // a cursor directory; the entry's planes and depth become the hot spot
    // The first directory entry begins at byte 6, after the header, and its planes and depth are
    // bytes 10 to 13. As a cursor's hot spot, zeros there mean the top-left corner.
    for (int i = 10; i < 14; ++i)
        data[i] = 0;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when this function returns, so its content is complete before a caller
    // builds a window that reads it.
    file.write(data);
}

} // namespace

TEST_F(PreviewWindowTest, WindowHasItsCaptionSizeControlsAndFonts) {
    EXPECT_EQ(form.objectName(), QStringLiteral("Form2"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Preview"));
    EXPECT_EQ(tests::requiredChild<QWidget>(form, "ClientArea")->size(), QSize(656, 626));
    // The client area begins below the menu bar, whose height depends on the style. The window's
    // height is therefore checked as 626 plus the bar and not as a fixed number.
    EXPECT_EQ(tests::requiredChild<QWidget>(form, "ClientArea")->pos(),
              QPoint(0, tests::requiredChild<QMenuBar>(form, "MenuBar")->height()));
    EXPECT_GT(tests::requiredChild<QMenuBar>(form, "MenuBar")->height(), 0);
    EXPECT_EQ(form.size(),
              QSize(656, 626 + tests::requiredChild<QMenuBar>(form, "MenuBar")->height()));
    EXPECT_FALSE(form.windowIcon().isNull());
    EXPECT_EQ(form.font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(form.font().pointSizeF(), 9.0);
    EXPECT_TRUE(form.font().bold());

    // The viewport and its bars touch without a gap: 8 + 622 = 630 is where the vertical bar
    // begins, and 8 + 495 = 503 is where the horizontal one does.
    EXPECT_EQ(child<QWidget>("Picture2")->geometry(), QRect(8, 8, 622, 495));
    EXPECT_EQ(child<QWidget>("VScroll1")->geometry(), QRect(630, 8, 17, 495));
    EXPECT_EQ(child<QWidget>("HScroll1")->geometry(), QRect(8, 503, 622, 17));
    auto* frame = child<QGroupBox>("Frame1");
    EXPECT_EQ(frame->geometry(), QRect(8, 524, 640, 57));
    EXPECT_EQ(frame->title(), QStringLiteral("Zoom:"));
    // The image box is a grandchild of Picture2: a widget between them clips it, and the box's
    // position is measured from that widget.
    EXPECT_EQ(imageBox()->parentWidget()->parentWidget(), child<QWidget>("Picture2"));

    struct Button {
        const char* name;
        QString caption;
        QWidget* parent;
        QRect geometry;
    };
    const Button buttons[] = {
        {"PushButton1", QStringLiteral("Zoom In"), frame, QRect(16, 20, 296, 27)},
        {"PushButton2", QStringLiteral("Zoom Out"), frame, QRect(320, 20, 304, 27)},
        {"PushButton8", QStringLiteral("< Back"), tests::requiredChild<QWidget>(form, "ClientArea"),
         QRect(8, 590, 312, 27)},
        {"PushButton6", QStringLiteral("Save Results To Excel File"),
         tests::requiredChild<QWidget>(form, "ClientArea"), QRect(328, 590, 320, 27)},
    };
    for (const Button& b : buttons) {
        auto* button = child<QPushButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->parentWidget(), b.parent);
        EXPECT_EQ(button->geometry(), b.geometry);
        EXPECT_EQ(button->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(button->font().pointSizeF(), 11.25);
        EXPECT_TRUE(button->font().bold());
    }
    for (const char* name : {"HScroll1", "VScroll1"}) {
        auto* bar = child<QScrollBar>(name);
        // This is the range before a picture is shown; the first show replaces it with one that
        // fits the picture.
        EXPECT_EQ(bar->maximum(), 32767);
        // Without tracking, a bar reports a new value when the thumb is let go and not while it is
        // dragged.
        EXPECT_FALSE(bar->hasTracking());
    }
}

TEST_F(PreviewWindowTest, FaceColourOnWindowAndFramePictureBoxesStayWhite) {
    const QColor face = ui::systemFaceColour();
    EXPECT_EQ(form.palette().color(QPalette::Window), face);
    EXPECT_EQ(child<QWidget>("Frame1")->palette().color(QPalette::Window), face);
    EXPECT_EQ(child<QWidget>("Picture2")->palette().color(QPalette::Window), QColor(Qt::white));
    // With an empty picture nothing covers the viewport, so the pixel at (300, 300) is its own
    // background.
    open(noPicture());
    const QImage shot = child<QWidget>("Picture2")->grab().toImage();
    EXPECT_EQ(shot.pixelColor(300, 300), QColor(Qt::white));
}

TEST_F(PreviewWindowTest, FirstShowInitialisesTheViewerForThePicture) {
    open(markedPicture(QSize(1000, 1000)));
    EXPECT_EQ(zoomLevel(), QStringLiteral("100 %"));
    EXPECT_EQ(box(), QRect(0, 0, 1002, 1002)) << "the picture and its frame";
    auto* h = child<QScrollBar>("HScroll1");
    auto* v = child<QScrollBar>("VScroll1");
    EXPECT_TRUE(h->isEnabled());
    // 1002 - 620 = 382 pixels are hidden sideways, which rounds up to 39 steps of 10. Downwards it
    // is 1002 - 493 = 509, so 51 steps.
    EXPECT_EQ(h->maximum(), 39);
    EXPECT_EQ(v->maximum(), 51);
    EXPECT_EQ(h->value(), 0);
    // The black square covers the points from 100 to 119 in both directions, so 110 lies inside it
    // and 130 beyond its right edge.
    EXPECT_EQ(shownAt(110, 110, 1.0), QColor(Qt::black));
    EXPECT_EQ(shownAt(130, 110, 1.0), QColor(Qt::white));
}

TEST_F(PreviewWindowTest, ZoomButtonsScaleThePictureAndRefitTheScrollBars) {
    open(markedPicture(QSize(1000, 1000)));
    click("PushButton1");
    EXPECT_EQ(zoomLevel(), QStringLiteral("125 %"));
    // 1000 x 1.25 is 1250, and the frame adds 2. The bar follows with 1252 - 620 = 632 hidden
    // pixels, rounded up to 64 steps.
    EXPECT_EQ(box(), QRect(0, 0, 1252, 1252));
    EXPECT_EQ(child<QScrollBar>("HScroll1")->maximum(), 64);
    click("PushButton1");
    click("PushButton1");
    click("PushButton1"); // 2.0
    EXPECT_EQ(box().size(), QSize(2002, 2002));
    EXPECT_EQ(shownAt(110, 110, 2.0), QColor(Qt::black));
    // These points lie close to the square's edges. At 2.0 it covers the scaled pixels 200 to 239:
    // 119 lands on 238, still black, while 121 lands on 242 and 99 on 198, both white.
    EXPECT_EQ(shownAt(119, 119, 2.0), QColor(Qt::black));
    EXPECT_EQ(shownAt(121, 110, 2.0), QColor(Qt::white));
    EXPECT_EQ(shownAt(99, 99, 2.0), QColor(Qt::white));
    // Seven steps lead from 2.0 down to 0.25. The last three have no effect and bring up no
    // message, so the factor does not reach zero.
    for (int i = 0; i < 10; ++i)
        click("PushButton2");
    EXPECT_EQ(zoomLevel(), QStringLiteral("25 %"));
    EXPECT_EQ(box().size(), QSize(252, 252));
    // At 252 pixels the box is narrower than the view of 620, so there is nothing to scroll
    // sideways.
    EXPECT_FALSE(child<QScrollBar>("HScroll1")->isEnabled());
    EXPECT_EQ(shownAt(110, 110, 0.25), QColor(Qt::black));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PreviewWindowTest, ScrollBarsMoveTheImageBox) {
    open(markedPicture(QSize(1000, 700)));
    auto* h = child<QScrollBar>("HScroll1");
    auto* v = child<QScrollBar>("VScroll1");
    ASSERT_EQ(v->maximum(), 21); // 702 - 493 = 209, up to 21 steps of 10
    h->setValue(5);
    EXPECT_EQ(box().topLeft(), QPoint(-50, 0));
    v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // One single step and one page step add up to 2, so the bar's page step is 1, like its single
    // step.
    EXPECT_EQ(v->value(), 2);
    EXPECT_EQ(box().topLeft(), QPoint(-50, -20));
    EXPECT_EQ(shownAt(110, 110, 1.0), QColor(Qt::black));

    // Dragging the thumb moves the image when it is let go.
    h->setSliderDown(true);
    // While the thumb is held the position changes but the value does not, so the box stays at
    // -50. Letting go turns 30 steps into 300 pixels.
    h->setSliderPosition(30);
    EXPECT_EQ(box().left(), -50);
    h->setSliderDown(false);
    EXPECT_EQ(box().left(), -300);
}

TEST_F(PreviewWindowTest, DraggingWithAnyButtonMovesTheImageAndLettingGoSettlesIt) {
    open(markedPicture(QSize(1000, 1000)));
    QTest::mousePress(imageBox(), Qt::LeftButton, {}, QPoint(300, 300));
    // The points are in the box's own coordinates. From (300, 300) to (177, 47) is a move of
    // (-123, -253), and the box follows it pixel by pixel.
    QTest::mouseMove(imageBox(), QPoint(177, 47));
    EXPECT_EQ(box().topLeft(), QPoint(-123, -253));
    // The pointer is at the same place of the moved box.
    QTest::mouseRelease(imageBox(), Qt::LeftButton, {}, QPoint(300, 300));
    // Letting go puts the box back on whole steps of 10: 123 pixels settle at step 12 and 253 at
    // step 26, and the box shifts to -120 and -260 to match the bars.
    EXPECT_EQ(child<QScrollBar>("HScroll1")->value(), 12);
    EXPECT_EQ(child<QScrollBar>("VScroll1")->value(), 26);
    EXPECT_EQ(box().topLeft(), QPoint(-120, -260));

    QTest::mousePress(imageBox(), Qt::RightButton, {}, QPoint(100, 100));
    QTest::mouseMove(imageBox(), QPoint(150, 120));
    // The second drag starts from the settled position: -120 + 50 = -70 and -260 + 20 = -240. Both
    // are whole steps, so letting go changes nothing more.
    EXPECT_EQ(box().topLeft(), QPoint(-70, -240));
    QTest::mouseRelease(imageBox(), Qt::RightButton, {}, QPoint(100, 100));
    EXPECT_EQ(child<QScrollBar>("HScroll1")->value(), 7);
}

TEST_F(PreviewWindowTest, ComingBackToTheWindowKeepsZoomAndPosition) {
    open(markedPicture(QSize(1000, 1000)));
    click("PushButton1");
    child<QScrollBar>("VScroll1")->setValue(7);
    // Sending the two events directly makes the check independent of the window manager. Losing
    // and regaining activation must not start the viewer afresh.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&form, &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&form, &activate);
    form.hide();
    // The window is shown without open(), because a new picture would reset the zoom and the
    // position under test.
    form.showWindow();
    EXPECT_EQ(zoomLevel(), QStringLiteral("125 %"));
    EXPECT_EQ(box().topLeft(), QPoint(0, -70));
}

TEST_F(PreviewWindowTest, BackDeletesTheWorkbookShowsTheMainWindowAndHides) {
    auto table = phonelist::createPhoneListTable();
    for (int row = 0; row < 3; ++row)
        table->AddNew();
    table->SetCurrentPosition(1);
    // The address is taken before the table is moved into the list. Comparing it after Back shows
    // that the list still holds the same table, with its rows and current position, and not a
    // reloaded copy.
    phonelist::RecordSet* rows = table.get();
    list.replaceTable(std::move(table));

    open(markedPicture(QSize(800, 600)));
    click("PushButton8");
    EXPECT_FALSE(QFile::exists(workbook));
    EXPECT_EQ(mainWindow.shown, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(&list.table(), rows);
    EXPECT_EQ(rows->RecordCount(), 3);
    EXPECT_EQ(rows->CurrentPosition(), 1);
    EXPECT_TRUE(dialogs.boxes.empty());

    // A workbook that is already gone causes no message.
    form.showWindow();
    click("PushButton8");
    EXPECT_EQ(mainWindow.shown, 2);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(programEnds, 0);
}

TEST_F(PreviewWindowTest, BackReportsAFailingStepAndStillHides) {
    // The exception from the main window must end inside the click handler: it becomes one message
    // box, and the window is still hidden and the workbook still deleted.
    mainWindow.failShow = true;
    open(markedPicture(QSize(800, 600)));
    click("PushButton8");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Application Error"));
    EXPECT_TRUE(dialogs.boxes[0].text.contains(
        QStringLiteral("in Quenwick11/29/2013.Form2.PushButton8_Click at line 104")));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(QFile::exists(workbook));
}

TEST_F(PreviewWindowTest, ANewPictureShowsAtItsOwnSizeFromTheTopLeft) {
    open(markedPicture(QSize(1000, 1000)));
    click("PushButton1");
    click("PushButton1");
    child<QScrollBar>("HScroll1")->setValue(10);
    // The focus is moved to a button first; otherwise the later check could pass without the new
    // picture bringing the focus back to the viewport.
    child<QPushButton>("PushButton8")->setFocus();
    click("PushButton8");

    open(markedPicture(QSize(700, 800), 6));
    EXPECT_EQ(form.focusWidget(), child<QWidget>("Picture2"));
    EXPECT_EQ(zoomLevel(), QStringLiteral("100 %"));
    EXPECT_EQ(box(), QRect(0, 0, 702, 802));
    EXPECT_EQ(child<QScrollBar>("HScroll1")->value(), 0);
    // 702 - 620 = 82 hidden pixels are counted one by one here, so the maximum is 82 and a step is
    // one pixel. The larger pictures in the other tests are counted in steps of 10.
    EXPECT_EQ(child<QScrollBar>("HScroll1")->maximum(), 82);
    EXPECT_EQ(child<QScrollBar>("HScroll1")->singleStep(), 1);
    EXPECT_EQ(shownAt(50, 50, 1.0), QColor(Qt::yellow));
    click("PushButton1");
    // 700 x 1.25 + 2 = 877 and 800 x 1.25 + 2 = 1002, so the zoom works from the new picture's
    // size and not from the old one's.
    EXPECT_EQ(box().size(), QSize(877, 1002));
    EXPECT_EQ(shownAt(50, 50, 1.25), QColor(Qt::yellow));
    EXPECT_EQ(shownAt(110, 110, 1.25), QColor(Qt::black));
}

TEST_F(PreviewWindowTest, WithoutAPictureTheWindowOpensEmptyAndItsButtonsWork) {
    open(noPicture());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(box().size(), QSize(0, 0));
    EXPECT_FALSE(child<QScrollBar>("HScroll1")->isEnabled());
    EXPECT_FALSE(child<QScrollBar>("VScroll1")->isEnabled());
    // One step in and two out lead from 1.0 over 1.25 and 1.0 to 0.75: the level keeps counting
    // although there is nothing to draw.
    click("PushButton1");
    click("PushButton2");
    click("PushButton2");
    EXPECT_EQ(zoomLevel(), QStringLiteral("75 %"));
    click("PushButton8");
    EXPECT_EQ(mainWindow.shown, 1);
    EXPECT_FALSE(QFile::exists(workbook));
    EXPECT_TRUE(dialogs.boxes.empty());
}

// The window's own closing and "File" > "Close" end the same way.
TEST_F(PreviewWindowTest, ClosingDeletesTheWorkbookStoresTheRowsAndEndsTheProgram) {
    // Both ways run on the same form, so the second pass also shows that a closed window can be
    // opened and closed again.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"close", [this] { EXPECT_TRUE(form.close()); }},
        {"File > Close",
         [this] {
             menuItem(tests::requiredChild<QMenu>(form, "FileMenu"), QStringLiteral("Close"))
                 ->trigger();
         }},
    };
    int ends = 0;
    for (const auto& [name, closeWindow] : ways) {
        SCOPED_TRACE(name);
        // The name differs from pass to pass, so a value left in the store by the first cannot
        // satisfy the second.
        const QString lastName = QStringLiteral("Okafor ") + QLatin1String(name);
        auto table = phonelist::createPhoneListTable();
        table->AddNew();
        table->Fields(0).SetValue(lastName);
        table->AddNew();
        table->Fields(3).SetValue(QStringLiteral("12 Mill Lane"));
        list.replaceTable(std::move(table));
        // The previous pass deleted the workbook, so it is created again; without this the later
        // check that it is gone would prove nothing.
        QFile file(workbook);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();

        open(markedPicture(QSize(800, 600)));
        closeWindow();
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(QFile::exists(workbook));
        // The expected count rises by one in each pass, so a closing that ended the program twice
        // would fail as well.
        EXPECT_EQ(programEnds, ++ends);
        EXPECT_EQ(mainWindow.shown, 0) << "closing is not going back";
        EXPECT_EQ(environment.store().getSetting(QStringLiteral("RowCount")), QStringLiteral("2"));
        // Keys take the column before the row and count both from 1, while Fields counts from 0:
        // Fields(0) of the first row is key (1, 1), and Fields(3) of the second is key (4, 2).
        EXPECT_EQ(environment.store().getSetting(phonelist::rowKey(1, 1)), lastName);
        EXPECT_EQ(environment.store().getSetting(phonelist::rowKey(4, 2)),
                  QStringLiteral("12 Mill Lane"));
        EXPECT_TRUE(dialogs.boxes.empty());
    }
}

TEST_F(PreviewWindowTest, MenusAreFileAndViewAndTheViewItemsZoomAsTheButtonsDo) {
    QStringList titles;
    for (QAction* menu : tests::requiredChild<QMenuBar>(form, "MenuBar")->actions())
        titles << menu->text().remove('&');
    EXPECT_EQ(titles, (QStringList{"File", "View"}));
    ASSERT_EQ(tests::requiredChild<QMenuBar>(form, "MenuBar")->actions().size(), 2);
    EXPECT_EQ(tests::requiredChild<QMenuBar>(form, "MenuBar")->actions()[0]->menu(),
              tests::requiredChild<QMenu>(form, "FileMenu"));
    QMenu* view = tests::requiredChild<QMenuBar>(form, "MenuBar")->actions()[1]->menu();
    ASSERT_NE(view, nullptr);
    QStringList items;
    for (QAction* action : view->actions())
        items << action->text().remove('&');
    EXPECT_EQ(items, (QStringList{"Zoom In", "Zoom Out", "Actual Size"}));
    QAction* zoomIn = menuItem(view, QStringLiteral("Zoom In"));
    QAction* zoomOut = menuItem(view, QStringLiteral("Zoom Out"));
    QAction* actualSize = menuItem(view, QStringLiteral("Actual Size"));
    ASSERT_TRUE(zoomIn && zoomOut && actualSize);
    EXPECT_EQ(zoomIn->shortcut(), QKeySequence(QStringLiteral("Ctrl++")));
    // shortcut() returns the first sequence of the list, so the second one, Ctrl+=, has to be
    // looked for in shortcuts().
    EXPECT_TRUE(zoomIn->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+="))));
    EXPECT_EQ(zoomOut->shortcut(), QKeySequence(QStringLiteral("Ctrl+-")));
    EXPECT_EQ(actualSize->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));

    open(markedPicture(QSize(1000, 1000)));
    zoomIn->trigger();
    zoomIn->trigger();
    EXPECT_EQ(zoomLevel(), QStringLiteral("150 %"));
    EXPECT_EQ(box(), QRect(0, 0, 1502, 1502));
    zoomOut->trigger();
    EXPECT_EQ(zoomLevel(), QStringLiteral("125 %"));
    EXPECT_EQ(box(), QRect(0, 0, 1252, 1252));
    actualSize->trigger();
    EXPECT_EQ(zoomLevel(), QStringLiteral("100 %"));
    EXPECT_EQ(box(), QRect(0, 0, 1002, 1002));
}

TEST_F(PreviewWindowTest, ZoomPutsThePointerBackToTheDefault) {
    open(markedPicture(QSize(800, 600)));
    // Custom is the pointer that hovering over a button sets, so this is the state a real click on
    // the button would start from.
    form.setMousePointer(report::MousePointer::Custom);
    click("PushButton1");
    EXPECT_EQ(form.mousePointer(), report::MousePointer::Default);
}

TEST_F(PreviewWindowTest, PointerOverButtonsFrameAndBackground) {
    open(markedPicture(QSize(800, 600)));
    auto* back = child<QPushButton>("PushButton8");
    QTest::mouseMove(back, back->rect().center());
    EXPECT_EQ(form.mousePointer(), report::MousePointer::Custom);
    // Without the cursor file the hand is the arrow.
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    // (5, 50) is on the frame itself: its buttons begin at x = 16 and end above y = 47.
    QTest::mouseMove(child<QWidget>("Frame1"), QPoint(5, 50));
    EXPECT_EQ(form.mousePointer(), report::MousePointer::Default);
    QTest::mouseMove(child<QPushButton>("PushButton1"), QPoint(10, 10));
    EXPECT_EQ(form.mousePointer(), report::MousePointer::Custom);
    // (650, 620) is right of and below the bottom buttons, which end at x = 648 and y = 617, so
    // the pointer is over the bare background.
    QTest::mouseMove(tests::requiredChild<QWidget>(form, "ClientArea"), QPoint(650, 620));
    EXPECT_EQ(form.mousePointer(), report::MousePointer::Default);

    // An hourglass means work in progress, and moving over a button must not replace it with the
    // hand.
    form.setMousePointer(report::MousePointer::Hourglass);
    QTest::mouseMove(back, back->rect().center());
    EXPECT_EQ(form.mousePointer(), report::MousePointer::Hourglass);
}

// Stands outside the fixture because the cursor file has to be in place before the window is
// built, and the fixture's form exists before a test body runs.
TEST(Form2Pointer, HandCursorFromTheProgramFolderOverTheButtons) {
    tests::FreshEnvironment environment;
    writeCursorFile(ui::WindowPointer::handCursorPath(environment.programFolder()));
    // Checks first that the file loads on its own, so a wrong cursor further down can be blamed on
    // the window and not on the helper that wrote the file.
    ASSERT_TRUE(ui::WindowPointer::loadCursorFile(
                    ui::WindowPointer::handCursorPath(environment.programFolder()))
                    .has_value());
    const core::Services services = tests::quietServices(environment);
    phonelist::PhoneList list;
    ui::PreviewWindow form(list, services, workbook::Engine(), nullptr);
    form.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* save = form.findChild<QPushButton*>(QStringLiteral("PushButton6"));
    QTest::mouseMove(save, save->rect().center());
    EXPECT_EQ(form.mousePointer(), report::MousePointer::Custom);
    // Qt reports BitmapCursor for a cursor made from an image, which tells the loaded hand from
    // the built-in shapes.
    EXPECT_EQ(form.cursor().shape(), Qt::BitmapCursor);
    form.hide();
}

TEST(Form2Pointer, ACursorFileThatCannotBeLoadedLeavesTheArrow) {
    tests::FreshEnvironment environment;
    QFile file(ui::WindowPointer::handCursorPath(environment.programFolder()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file exists but its content is no cursor, which is a different case from the missing
    // file in the fixture's pointer test.
    file.write("not a cursor at all");
    file.close();
    const core::Services services = tests::quietServices(environment);
    phonelist::PhoneList list;
    ui::PreviewWindow form(list, services, workbook::Engine(), nullptr);
    form.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* zoomIn = form.findChild<QPushButton*>(QStringLiteral("PushButton1"));
    QTest::mouseMove(zoomIn, zoomIn->rect().center());
    // The logical pointer is still Custom; what falls back to the arrow is the shape drawn for it.
    EXPECT_EQ(form.mousePointer(), report::MousePointer::Custom);
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    form.hide();
}

TEST_F(PreviewWindowTest, RowsThatCannotBeStoredAreReportedAndTheProgramStillEnds) {
    list.replaceTable(phonelist::createPhoneListTable());
    list.table().AddNew();
    const QString plain = folder.filePath(QStringLiteral("plain"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The store's path runs through a plain file, where no directory can be made, so writing to it
    // must fail. It is swapped after the form was built and is seen because the window shares this
    // services object.
    services.store = std::make_shared<core::Store>(plain + QStringLiteral("/store"));
    open(markedPicture(QSize(800, 600)));
    EXPECT_TRUE(form.close());
    services.store = environment.sharedStore();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(
        QStringLiteral("The telephone list could not be saved.\r\n")));
    // The first line with its line break is 40 characters long, so more than 42 means that a
    // reason follows it.
    EXPECT_GT(dialogs.boxes[0].text.size(), 42);
    EXPECT_EQ(dialogs.boxes[0].style, core::Exclamation);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Brindlemark"));
    // A failed save costs one message but must not keep the program alive or leave the workbook
    // behind.
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(QFile::exists(workbook));
}

// The rows go to the store the one way the main window writes them too: a write that
// writer has waiting is superseded, so nothing is written after the program ended.
TEST_F(PreviewWindowTest, ClosingWritesThroughTheMainWindowsWriterAndSupersedesItsPendingWrite) {
    list.replaceTable(phonelist::createPhoneListTable());
    list.table().AddNew();
    list.table().Fields(0).SetValue(QStringLiteral("Okafor"));
    phonelist::BackgroundStoreWriter writer(list, environment.sharedStore(), {});
    writer.listChanged();
    // Without a write still waiting there would be nothing to supersede, and the check after
    // closing would pass for the wrong reason.
    ASSERT_TRUE(writer.busy());
    // This second window gets the writer as an extra argument. It is declared after the writer and
    // so is destroyed before it.
    ui::PreviewWindow shared(list, services, workbook::Engine(), &mainWindow, &writer);
    EXPECT_TRUE(shared.close());
    EXPECT_FALSE(writer.busy());
    // The value is in the store as soon as close() returns, so closing writes at once and does not
    // leave the row to the background.
    EXPECT_EQ(environment.store().getSetting(phonelist::rowKey(1, 1)), QStringLiteral("Okafor"));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PreviewWindowTest, ShortcutsRunWhatTheButtonsRun) {
    open(markedPicture(QSize(1000, 1000)));
    QTest::keyClick(&form, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(zoomLevel(), QStringLiteral("125 %"));
    // Many keyboards have the plus sign on the shifted "=" key, so Ctrl+= has to zoom in as well,
    // without Shift.
    QTest::keyClick(&form, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(zoomLevel(), QStringLiteral("150 %"));
    QTest::keyClick(&form, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(zoomLevel(), QStringLiteral("125 %"));
    EXPECT_EQ(box(), QRect(0, 0, 1252, 1252));

    // Ctrl+S opens the same save dialog as the button; Cancel ends with "Done.".
    dialogs.saveNext(QString());
    // The answer to the dialog was queued beforehand because the dialog runs inside this key
    // press.
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Done."));
}

TEST_F(PreviewWindowTest, TheWheelScrollsShiftTurnsItSidewaysAndCtrlZooms) {
    open(markedPicture(QSize(1000, 2000)));
    const int notch = QApplication::wheelScrollLines() * ui::PreviewViewer::kLinePixels;
    // The bar counts steps of 10 pixels, so a notch must be a multiple of 10 for the box position
    // and the bar value below to agree exactly.
    ASSERT_EQ(notch % 10, 0);
    turnWheel(imageBox(), QPoint(0, -120)); // down
    EXPECT_EQ(box().topLeft(), QPoint(0, -notch));
    EXPECT_EQ(child<QScrollBar>("VScroll1")->value(), notch / 10);
    turnWheel(imageBox(), QPoint(0, 120));
    EXPECT_EQ(box().topLeft(), QPoint(0, 0));
    turnWheel(imageBox(), QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_EQ(box().topLeft(), QPoint(-notch, 0));
    turnWheel(imageBox(), QPoint(-120, 0)); // a wheel that tilts
    EXPECT_EQ(box().topLeft(), QPoint(-2 * notch, 0));
    // Over the viewport beside a narrow picture, too.
    turnWheel(child<QWidget>("Picture2"), QPoint(0, -240));
    EXPECT_EQ(box().topLeft(), QPoint(-2 * notch, -2 * notch));

    turnWheel(imageBox(), QPoint(0, 120), Qt::ControlModifier);
    EXPECT_EQ(zoomLevel(), QStringLiteral("125 %"));
    EXPECT_EQ(box().topLeft(), QPoint(0, 0)) << "a zoom starts from the top-left corner";
    // Half a notch is remembered and not lost: -60 changes nothing, and the next -60 completes
    // -120 and takes one step out. This suits wheels that report small turns.
    turnWheel(imageBox(), QPoint(0, -60), Qt::ControlModifier); // half a notch
    EXPECT_EQ(zoomLevel(), QStringLiteral("125 %"));
    turnWheel(imageBox(), QPoint(0, -60), Qt::ControlModifier);
    EXPECT_EQ(zoomLevel(), QStringLiteral("100 %"));
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PreviewWindowTest, KeysMoveThroughThePictureWhichHasTheFocusFromTheStart) {
    open(markedPicture(QSize(1000, 2000)));
    QWidget* picture = child<QWidget>("Picture2");
    EXPECT_EQ(form.focusWidget(), picture);
    EXPECT_EQ(picture->focusPolicy(), Qt::StrongFocus) << "Tab reaches it";
    QTest::keyClick(picture, Qt::Key_Down);
    EXPECT_EQ(box().topLeft(), QPoint(0, -20));
    // From -20 the 47 steps of 10 lead to -490. The 20 pixels kept back leave a strip of the old
    // view visible.
    QTest::keyClick(picture, Qt::Key_PageDown); // 473 of the 493 pixels: 47 steps
    EXPECT_EQ(box().topLeft(), QPoint(0, -490));
    QTest::keyClick(picture, Qt::Key_Up);
    EXPECT_EQ(box().topLeft(), QPoint(0, -470));
    QTest::keyClick(picture, Qt::Key_End);
    // The 151 steps of the bar would be 1510 pixels, but just 1509 are hidden, so the last step
    // stops at the picture's edge.
    EXPECT_EQ(box().top(), 493 - 2002) << "the bottom of the picture against the view's";
    EXPECT_EQ(child<QScrollBar>("VScroll1")->value(), child<QScrollBar>("VScroll1")->maximum());
    QTest::keyClick(picture, Qt::Key_PageUp);
    // Paging up counts from the bar's value and not from the box: 151 - 47 = 104 steps give -1040,
    // where -1509 + 470 would give -1039.
    EXPECT_EQ(box().top(), -(151 - 47) * 10);
    QTest::keyClick(picture, Qt::Key_Home);
    EXPECT_EQ(box().top(), 0);
    QTest::keyClick(picture, Qt::Key_Right);
    QTest::keyClick(picture, Qt::Key_Right);
    EXPECT_EQ(box().topLeft(), QPoint(-40, 0));
    QTest::keyClick(picture, Qt::Key_Left);
    EXPECT_EQ(box().topLeft(), QPoint(-20, 0));
    EXPECT_EQ(child<QScrollBar>("HScroll1")->value(), 2);

    // The page keys, which buttons leave alone, move the picture from a button too.
    auto* zoomIn = child<QPushButton>("PushButton1");
    const QColor highlight = form.palette().color(QPalette::Highlight);
    // The frame colour that marks the focus is checked next, and a widget has keyboard focus on
    // the screen only in the active window.
    ASSERT_EQ(QApplication::activeWindow(), &form);
    EXPECT_EQ(picture->palette().color(QPalette::WindowText), highlight) << "its frame shows it";
    zoomIn->setFocus();
    EXPECT_NE(picture->palette().color(QPalette::WindowText), highlight);
    QTest::keyClick(zoomIn, Qt::Key_End);
    EXPECT_EQ(box().top(), 493 - 2002);
    QTest::keyClick(zoomIn, Qt::Key_Home);
    EXPECT_EQ(box().top(), 0);
    // The level is unchanged, so the keys sent to the button scrolled the picture without pressing
    // the button.
    EXPECT_EQ(zoomLevel(), QStringLiteral("100 %"));
}

TEST_F(PreviewWindowTest, EscapeGoesBackAsTheButtonDoes) {
    open(markedPicture(QSize(800, 600)));
    QAction* back =
        menuItem(tests::requiredChild<QMenu>(form, "FileMenu"), QStringLiteral("Back to the List"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->shortcut(), QKeySequence(Qt::Key_Escape));
    // The key goes to the picture, which has the focus after opening, so this also shows that the
    // picture does not keep Escape for itself.
    QTest::keyClick(child<QWidget>("Picture2"), Qt::Key_Escape);
    EXPECT_FALSE(QFile::exists(workbook));
    EXPECT_EQ(mainWindow.shown, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PreviewWindowTest, CtrlZeroGoesBackToAHundredPercentAndTheLevelShowsBesideZoom) {
    open(markedPicture(QSize(1000, 2500)));
    auto* level = child<QLabel>("ZoomLevel");
    auto* frame = child<QGroupBox>("Frame1");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->parentWidget(), frame);
    EXPECT_EQ(level->text(), QStringLiteral("100 %"));
    // On the frame's top line, right of its caption and above the buttons.
    EXPECT_GT(level->x(), frame->fontMetrics().horizontalAdvance(frame->title()));
    EXPECT_LE(level->geometry().bottom(), child<QWidget>("PushButton1")->y());
    EXPECT_TRUE(level->isVisibleTo(&form));

    for (int i = 0; i < 3; ++i)
        click("PushButton1");
    EXPECT_EQ(level->text(), QStringLiteral("175 %"));
    QTest::keyClick(&form, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(zoomLevel(), QStringLiteral("100 %"));
    EXPECT_EQ(box(), QRect(0, 0, 1002, 2502));
    EXPECT_EQ(level->text(), QStringLiteral("100 %"));
    for (int i = 0; i < 3; ++i)
        click("PushButton2");
    EXPECT_EQ(level->text(), QStringLiteral("25 %"));

    // A refused step leaves the last drawing, and the level says what shows.
    for (int i = 0; i < 14; ++i) // 3.75 would be 9375 pixels high
        click("PushButton1");
    // Thirteen of the fourteen clicks lead from 0.25 to 3.5, and the last one is refused. The
    // label stays at 350 % because that is what is still drawn.
    ASSERT_EQ(level->text(), QStringLiteral("350 %"));
    QTest::keyClick(&form, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(level->text(), QStringLiteral("100 %"));
    EXPECT_EQ(box(), QRect(0, 0, 1002, 2502));
    // The refused step put the factor back to 1.0: the next step from there is 125 %.
    for (int i = 0; i < 11; ++i)
        click("PushButton1");
    // Ten clicks lead from 1.0 to 3.5 and the eleventh is refused, so label and drawing stay at
    // 350 % while the inner factor is already back at 1.0.
    ASSERT_EQ(level->text(), QStringLiteral("350 %"));
    click("PushButton1");
    EXPECT_EQ(level->text(), QStringLiteral("125 %"));
    EXPECT_EQ(box(), QRect(0, 0, 1252, 3127));

    EXPECT_EQ(frame->title(), QStringLiteral("Zoom:"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Preview"));
    EXPECT_TRUE(dialogs.boxes.empty());
}

// At each level, with both bars at their ends, the picture's last row shows, its last pixels
// inside the view: the frame no longer covers them and the range no longer stops short.
TEST_F(PreviewWindowTest, TheLastRowShowsAtTheBarsEndsAtEveryLevel) {
    const QSize picture(1000, 2000);
    open(lastRowRed(picture));
    // Three steps lead from 1.0 down to 0.25, where the loop begins.
    for (int i = 0; i < 3; ++i)
        click("PushButton2");
    auto* h = child<QScrollBar>("HScroll1");
    auto* v = child<QScrollBar>("VScroll1");
    // Levels 1 to 15 are the factors 0.25 to 3.75. At a height of 2000 the largest is 7500 pixels,
    // which is drawn; the picture of 2500 in the test before is refused at 3.75.
    for (int level = 1; level <= 15; ++level) {
        const double zoom = 0.25 * level;
        SCOPED_TRACE(zoom);
        ASSERT_EQ(zoomLevel(), QStringLiteral("%1 %").arg(25 * level));
        h->setValue(h->maximum());
        v->setValue(v->maximum());
        const QImage shot = child<QWidget>("Picture2")->grab().toImage();
        // The last pixel but one of the picture, in the viewport with its frame.
        const QPoint last = box().topLeft() + QPoint(1 + 1, 1 + 1) +
                            QPoint(int(picture.width() * zoom) - 2,
                                   int(picture.height() * zoom) - 2);
        // The rectangle is the inside of the viewport, 622 x 495 less one pixel of frame on all
        // sides. Checking it first also keeps the pixel read below inside the image.
        ASSERT_TRUE(QRect(1, 1, 620, 493).contains(last)) << last.x() << ", " << last.y();
        EXPECT_EQ(shot.pixelColor(last), QColor(Qt::red));
        // The red row is 100 x zoom pixels high, so a point 90 x zoom above its end is still in
        // it: at 0.25 that is 22 of 25 pixels.
        EXPECT_EQ(shot.pixelColor(last - QPoint(0, int(90 * zoom))), QColor(Qt::red));
        click("PushButton1");
    }
}
