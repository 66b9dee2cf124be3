/*
 * Checks how the main window and the preview window spread extra space over their controls, and
 * which sizes they bring back after a restart. One test feeds rectangles straight into the layout
 * arithmetic; the others resize real windows and compare control geometry with numbers taken at
 * the laid-out size plus the growth. A restart is played by destroying the window and building
 * another on the same settings store, so the environment has to outlive the window. Sizes are
 * stored when a window is hidden or closed, which is why the tests do that before they read the
 * store or drop the window.
 */
#include "core/SettingsStore.h"
#include "core/WindowSizes.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/support/RequiredChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "tests/ui/MainWindowUnderTest.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PhoneListGrid.h"
#include "ui/preview/PreviewWindow.h"
#include "ui/windowing/GrowingLayout.h"
#include "ui/windowing/RememberedSizes.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Interior.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/render/SheetGeometry.h"
#include "workbook/render/SheetSnapshot.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using phonelist::rowKey;

namespace {

// Client areas at the laid-out size, without menu bar or window frame. The literal rectangles
// below belong to them: Frame2 spans 8 + 520 and leaves 8 of the 536, and 40 + 300 and leaves 8 of
// the 348.
const QSize kMainClient(536, 348);
const QSize kPreviewClient(656, 626);

// The cast cuts off fractions, but the factors used here give whole pixels: 536 x 348 at 1.5 is
// 804 x 522, a growth of 268 x 174.
QSize scaled(QSize size, double factor) {
    return QSize(int(size.width() * factor), int(size.height() * factor));
}

// The distance from a control's bottom edge to its parent's.
int gapBelow(const QWidget& control) {
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, hence the extra 1. A
    // button at 263 with height 27 has bottom 289, so in a parent 300 high the gap is 10.
    return control.parentWidget()->height() - control.geometry().bottom() - 1;
}
// The same for the right edge: left 336 and width 167 give right() 502, so a parent 520 wide
// leaves 17.
int gapRight(const QWidget& control) {
    return control.parentWidget()->width() - control.geometry().right() - 1;
}

// The window, frame included, stands in the middle of its screen, which holds it whole.
void expectCentred(const QWidget& window) {
    // The full screen rectangle is the reference, not the area left over by task bars.
    const QRect area = window.screen()->geometry();
    const QRect frame = window.frameGeometry();
    // Frame and contents must differ in size, or centring the contents would pass for centring the
    // frame. These assertions leave only this helper; the calling test carries on.
    ASSERT_GT(frame.width(), window.width()) << "the platform frames its windows";
    ASSERT_GT(frame.height(), window.height());
    ASSERT_LE(frame.width(), area.width()) << "the test needs a window smaller than the screen";
    ASSERT_LE(frame.height(), area.height());
    // The halving is in integers, so with an odd remainder the spare pixel goes to the right or
    // the bottom.
    EXPECT_EQ(frame.left(), area.left() + (area.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), area.top() + (area.height() - frame.height()) / 2);
}

// One layout calculation. Edges gives the share of the growth by which the left, top, right and
// bottom edge each move: 0 stays put, 1 follows the far side of the parent. With {0.5, 0, 1, 0}
// and 101 more width, left goes from 320 to 370 and the right end from 624 to 725, which makes the
// width 355.
struct Case {
    QRect laidOut;
    ui::GrowingLayout::Edges edges;
    QSize growth;
    QRect placed;
};

// Calls the static calculation without any window, so a failure here points at the arithmetic and
// not at the platform's resizing.
TEST(GrowingLayout, EdgesFollowTheirShareOfTheGrowth) {
    const Case cases[] = {
        {QRect(8, 8, 520, 27), ui::GrowingLayout::kWidensAtTop, QSize(0, 0), QRect(8, 8, 520, 27)},
        {QRect(8, 8, 520, 27), ui::GrowingLayout::kWidensAtTop, QSize(268, 174),
         QRect(8, 8, 788, 27)},
        {QRect(8, 40, 520, 300), ui::GrowingLayout::kGrows, QSize(268, 174),
         QRect(8, 40, 788, 474)},
        {QRect(16, 263, 209, 27), {0, 1, 0, 1}, QSize(268, 174), QRect(16, 437, 209, 27)},
        // Half of an odd growth: edges that share a half stay together.
        {QRect(16, 20, 296, 27), {0, 0, 0.5, 0}, QSize(101, 0), QRect(16, 20, 346, 27)},
        {QRect(320, 20, 304, 27), {0.5, 0, 1, 0}, QSize(101, 0), QRect(370, 20, 355, 27)},
        {QRect(630, 8, 17, 495), {1, 0, 1, 1}, QSize(10, 20), QRect(640, 8, 17, 515)},
    };
    // The two half-share cases belong together: the left one ends at 16 + 346 = 362 and the right
    // one starts at 370, so the laid-out gap of 8 survives although half of 101 is not whole.
    for (const Case& c : cases)
        EXPECT_EQ(ui::GrowingLayout::placed(c.laidOut, c.edges, c.growth), c.placed)
            << c.growth.width() << "x" << c.growth.height();
}

// Resizes the window so that its client area gets the given size.
void resizeForClientArea(QWidget& window, QSize client) {
    // The window's own size includes the menu bar, so its height is added on top of the wanted
    // client area. Events are processed so that the layout has run before callers read geometry,
    // and the assertion catches a size that the window's minimum or the platform did not grant.
    window.resize(client + QSize(0, tests::requiredChild<QMenuBar>(window, "MenuBar")->height()));
    QCoreApplication::processEvents();
    ASSERT_EQ(tests::requiredChild<QWidget>(window, "ClientArea")->size(), client);
}

// Gives null when no descendant of type T has that object name, so the names passed here must
// match those the windows set.
template <typename T> T* childOf(QWidget& window, const char* name) {
    return window.findChild<T*>(QLatin1String(name));
}

// The area the viewer moves the picture in, as the scroll bars' ends show it: zoomed in until
// the image box passes it both ways, both bars at their ends put the box's far corner against
// the viewport's inner corner.
QSize pictureArea(QWidget& window) {
    // Leaves the zoom and both scroll positions changed, so take other readings that depend on
    // them first.
    auto* horizontal = childOf<QScrollBar>(window, "HScroll1");
    auto* vertical = childOf<QScrollBar>(window, "VScroll1");
    // A disabled bar means the picture fits that way. At double size the preview's viewport is
    // 1276 wide and the 1002 wide image box fits, so zooming in is needed there. The limit of 14
    // clicks ends the loop if a bar stays disabled, and the expectation below then reports it.
    for (int step = 0; step < 14 && !(horizontal->isEnabled() && vertical->isEnabled()); ++step)
        childOf<QPushButton>(window, "PushButton1")->click();
    EXPECT_TRUE(horizontal->isEnabled() && vertical->isEnabled());
    horizontal->setValue(horizontal->maximum());
    vertical->setValue(vertical->maximum());
    // The box's position is relative to the viewport and negative once scrolled. A box 1002 wide
    // in a viewport of 620 stands at -382 at the end, and -382 + 1002 gives 620 again.
    const QRect box = childOf<QWidget>(window, "Picture1")->geometry();
    return QSize(box.x() + box.width(), box.y() + box.height());
}

// Serves both TEST_P and TEST_F. Only the TEST_P cases have a scale, so GetParam() must not be
// called from a TEST_F body. The window, the environment and the scripted dialogs come from the
// second base.
class MainWindowGrowth : public ::testing::TestWithParam<double>,
                         public tests::MainWindowUnderTest {
protected:
    void giveClientArea(QSize client) { resizeForClientArea(*form, client); }
    template <typename T> T* child(const char* name) { return childOf<T>(*form, name); }
    QSize viewerArea() { return pictureArea(*form); }
};

TEST_P(MainWindowGrowth, FrameAndGridGrowAndTheButtonsKeepToTheBottom) {
    start();
    // Taken before any resize, because it is both the expected minimum size and the size to return
    // to at the end.
    const QSize laidOutWindow = form->size();
    EXPECT_EQ(tests::requiredChild<QWidget>(*form, "ClientArea")->size(), kMainClient)
        << "opens at the laid-out size";
    // With the opening size as the minimum, the growth handed to the layout does not go below
    // zero.
    EXPECT_EQ(form->minimumSize(), laidOutWindow);

    giveClientArea(scaled(kMainClient, GetParam()));
    const QSize growth = scaled(kMainClient, GetParam()) - kMainClient;
    auto* frame = child<QGroupBox>("Frame2");
    EXPECT_EQ(child<QWidget>("PushButton22")->geometry(), QRect(8, 8, 520 + growth.width(), 27));
    EXPECT_EQ(frame->geometry(), QRect(QPoint(8, 40), QSize(520, 300) + growth));
    // The grid lies inside Frame2, so its origin is relative to the frame and stays fixed while
    // its size takes the whole growth.
    EXPECT_EQ(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->geometry(),
              QRect(QPoint(17, 20), QSize(486, 236) + growth));
    // The row buttons keep their gaps to the frame's bottom, and left, middle and right.
    const int laidOutGap = 300 - 263 - 27;
    // Each button is 27 high at 263 in a frame of 300, which leaves 10 below it. The gap must stay
    // 10 however tall the frame gets.
    for (const char* name : {"PushButton2_0", "PushButton3", "PushButton2_1"}) {
        const QWidget* button = child<QWidget>(name);
        EXPECT_EQ(gapBelow(*button), laidOutGap) << name;
        EXPECT_EQ(button->height(), 27) << name;
    }
    EXPECT_EQ(child<QWidget>("PushButton2_0")->geometry().left(), 16);
    EXPECT_EQ(child<QWidget>("PushButton2_1")->width(), 167);
    // The right button keeps its width of 167, so an unchanged right gap of 17 means that it moved
    // by the full growth.
    EXPECT_EQ(gapRight(*child<QWidget>("PushButton2_1")), 520 - 336 - 167);
    // The middle button's left edge takes half the growth: 232 + 134 = 366 at scale 1.5.
    EXPECT_EQ(child<QWidget>("PushButton3")->geometry().left(), 232 + growth.width() / 2);

    // Never smaller than laid out; back at that size everything is where it was.
    form->resize(200, 100);
    QCoreApplication::processEvents();
    // 200 x 100 is below the minimum, so Qt holds the window at the laid-out size. Everything must
    // return there exactly, with nothing left over from the earlier growth.
    EXPECT_EQ(form->size(), laidOutWindow);
    EXPECT_EQ(frame->geometry(), QRect(8, 40, 520, 300));
    EXPECT_EQ(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->geometry(),
              QRect(17, 20, 486, 236));
    EXPECT_EQ(child<QWidget>("PushButton3")->geometry(), QRect(232, 263, 97, 27));
}

// 1.0 is the case without growth, where the laid-out rectangles must come through unchanged.
INSTANTIATE_TEST_SUITE_P(Scales, MainWindowGrowth, ::testing::Values(1.0, 1.5, 2.0));

TEST_F(MainWindowGrowth, SizeMaximizedStateAndColumnWidthsSurviveARestart) {
    start();
    expectCentred(*form);
    // This is the whole widget with its menu bar but without the platform's frame, and the stored
    // text uses the same measure.
    form->resize(700, 500);
    tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
        ->horizontalHeader()
        ->resizeSection(3, 251);
    // Hiding is enough to write the settings; the store is read straight after it.
    form->hide();
    EXPECT_EQ(env.store().getSetting(QStringLiteral("MainWindowSize")), QStringLiteral("700x500"));
    EXPECT_EQ(env.store().getSetting(QStringLiteral("MainWindowMaximized")), QStringLiteral("0"));

    dropWindow();
    start();
    EXPECT_EQ(form->size(), QSize(700, 500));
    // Makes sure the restored size is not just the minimum, so the centring check below covers a
    // window of a size other than the laid-out one.
    ASSERT_GT(form->size().width(), form->minimumSize().width()) << "larger than laid out";
    ASSERT_GT(form->size().height(), form->minimumSize().height());
    expectCentred(*form);
    EXPECT_EQ(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
                  ->horizontalHeader()
                  ->sectionSize(3),
              251);
    // A model reset (Delete All binds a new table) keeps the user's widths.
    dialogs.answerNext(6);
    form->deleteAll();
    EXPECT_EQ(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
                  ->horizontalHeader()
                  ->sectionSize(3),
              251);

    form->showMaximized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(form->isMaximized());
    form->close();
    EXPECT_EQ(env.store().getSetting(QStringLiteral("MainWindowMaximized")), QStringLiteral("1"));
    // The size stored is the one from before maximizing, so that leaving the maximized state after
    // a restart still has a sensible size to go to.
    EXPECT_EQ(env.store().getSetting(QStringLiteral("MainWindowSize")), QStringLiteral("700x500"))
        << "the size to come back to";
    dropWindow();
    // Built and loaded without start(), and read through windowState(), which carries the
    // maximized flag even for a window that is not on screen yet.
    makeWindow();
    form->load();
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
}

// Returns a copy of the widths by column index, so a list taken before a resize can be compared
// with one taken after it.
QList<int> sectionSizes(const QHeaderView& header) {
    QList<int> sizes;
    for (int c = 0; c < header.count(); ++c)
        sizes << header.sectionSize(c);
    return sizes;
}

int total(const QList<int>& sizes) {
    int sum = 0;
    for (int size : sizes)
        sum += size;
    return sum;
}

// Until the user chooses widths, the columns share what the grid grows by in proportion to
// their widths; a dragged column or "Fit columns" ends that, and their widths are kept.
TEST_F(MainWindowGrowth, ColumnsShareTheGrowthUntilTheUserSizesThem) {
    start();
    const QList<int> laidOut = sectionSizes(
        *tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->horizontalHeader());
    // The loops and column indexes below rely on there being eight columns.
    ASSERT_EQ(laidOut.size(), 8);
    giveClientArea(kMainClient + QSize(203, 40));
    QList<int> grown = sectionSizes(
        *tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->horizontalHeader());
    // The sum must grow by exactly 203, so pixels lost or gained in rounding the single columns
    // have to be made up among them.
    EXPECT_EQ(total(grown), total(laidOut) + 203);
    // Each column may be less than or exactly one pixel off its exact share. One that takes a
    // tenth of the total is due 20.3 more, so 20 or 21 passes.
    for (int c = 0; c < 8; ++c)
        EXPECT_NEAR(grown[c], laidOut[c] + 203.0 * laidOut[c] / total(laidOut), 1.0) << c;
    // A new table bound to the grid (Delete All) chooses no widths.
    dialogs.answerNext(core::Yes);
    // The answer is queued before this call, as the scripted dialogs reply in place of a user.
    form->deleteAll();
    EXPECT_TRUE(
        tests::requiredChild<ui::ColumnWidthMemory>(*form, "ColumnWidthMemory")->sharesGrowth());
    EXPECT_EQ(sectionSizes(
                  *tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->horizontalHeader()),
              grown);
    // Going back must give the laid-out widths to the pixel, which would fail if rounding from the
    // larger size were carried along.
    giveClientArea(kMainClient);
    EXPECT_EQ(sectionSizes(
                  *tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->horizontalHeader()),
              laidOut);
    EXPECT_TRUE(
        tests::requiredChild<ui::ColumnWidthMemory>(*form, "ColumnWidthMemory")->sharesGrowth());

    // The two ways a user settles the widths: sizing one column, or fitting them all. Both look up
    // the form when they are called, because the loop builds a new window on each pass.
    const std::function<void()> choices[] = {[this] {
                                                 tests::requiredChild<ui::PhoneListGrid>(
                                                     *form, "DataGrid1")
                                                     ->horizontalHeader()
                                                     ->resizeSection(2, 61);
                                             },
                                             [this] { form->fitColumns(); }};
    for (const auto& choose : choices) {
        dropWindow();
        // Must happen between dropWindow() and start(). The previous pass stored its chosen
        // widths, and a window that loaded them would no longer share its growth.
        env.store().saveSetting(QStringLiteral("ColumnWidths"), QString());
        start();
        // The choice is made at a size other than the laid-out one, so the checks can go both
        // wider and narrower from there.
        giveClientArea(kMainClient + QSize(100, 0));
        choose();
        EXPECT_FALSE(tests::requiredChild<ui::ColumnWidthMemory>(*form, "ColumnWidthMemory")
                         ->sharesGrowth());
        const QList<int> chosen = sectionSizes(
            *tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->horizontalHeader());
        giveClientArea(kMainClient + QSize(300, 0));
        EXPECT_EQ(
            sectionSizes(
                *tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->horizontalHeader()),
            chosen);
        giveClientArea(kMainClient);
        EXPECT_EQ(
            sectionSizes(
                *tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->horizontalHeader()),
            chosen);
        // The next start keeps them too.
        form->hide();
        dropWindow();
        start();
        giveClientArea(kMainClient + QSize(300, 0));
        EXPECT_EQ(
            sectionSizes(
                *tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->horizontalHeader()),
            chosen);
    }
}

TEST_F(MainWindowGrowth, GarbageOrTooLargeFallsBackToTheLaidOutSize) {
    // Each row pairs a bad window size with a bad list of column widths: text, sizes beyond a
    // screen, a negative width, a missing height, zero widths, too few widths and one that is far
    // too large.
    const char* garbage[][2] = {{"abc", "1 2 3"},
                                {"99999x99999", "0,0,0,0,0,0,0,0"},
                                {"-5x300", "90 90 90 90 90 90 90 99999"},
                                {"600x", "90 90 90"}};
    for (const auto& stored : garbage) {
        env.store().saveSettings({{QStringLiteral("MainWindowSize"), QLatin1String(stored[0])},
                                  {QStringLiteral("ColumnWidths"), QLatin1String(stored[1])}});
        start();
        EXPECT_EQ(tests::requiredChild<QWidget>(*form, "ClientArea")->size(), kMainClient)
            << stored[0];
        // Column 0 must have the default width even in the row where its own entry is 90 and the
        // last one is out of range, so the list is judged as a whole.
        EXPECT_EQ(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
                      ->horizontalHeader()
                      ->sectionSize(0),
                  tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
                      ->horizontalHeader()
                      ->defaultSectionSize())
            << stored[1];
        dropWindow();
    }
}

TEST_F(MainWindowGrowth, FitColumnsSizesColumnsToTheirContentsWithinABound) {
    // Stored before start() so that the window loads them. rowKey takes the column first and then
    // the row, both from 1, while header sections count from 0: rowKey(8, 2) is section 7. The
    // 32767 letters are there to run into the upper bound.
    env.store().saveSettings(
        {{QStringLiteral("RowCount"), QStringLiteral("2")},
         {rowKey(1, 1), QString(32767, QLatin1Char('W'))},
         {rowKey(2, 1), QStringLiteral("Al")},
         {rowKey(8, 2), QStringLiteral("someone.with.a.long.address@example.org")}});
    start();
    QMenu* view = tests::requiredChild<QMenu>(*form, "ViewMenu");
    ASSERT_NE(view, nullptr);
    const QList<QAction*> menus = tests::requiredChild<QMenuBar>(*form, "MenuBar")->actions();
    const int viewAt = menus.indexOf(view->menuAction());
    ASSERT_GE(viewAt, 0);
    EXPECT_EQ(menus.indexOf(tests::requiredChild<QMenu>(*form, "EditMenu")->menuAction()),
              viewAt - 1)
        << "after Edit";
    // The action is found by its visible text and then triggered, so the menu's connection is
    // tested along with the fitting.
    QAction* fit = nullptr;
    for (QAction* action : view->actions())
        if (action->text() == QLatin1String("Fit columns"))
            fit = action;
    ASSERT_NE(fit, nullptr);
    fit->trigger();

    QHeaderView* header =
        tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), ui::ColumnWidthMemory::kWidestFittedColumn);
    const int shortColumn = header->sectionSize(1);
    // Fitting must also narrow a column, but not below the header's own hint, which leaves room
    // for the title.
    EXPECT_LT(shortColumn, header->defaultSectionSize()) << "\"First Name\" and \"Al\"";
    EXPECT_GE(shortColumn, header->sectionSizeHint(1));
    // The address is in the second row, so fitting has to look past the first. Comparing with only
    // the start of the text avoids tying the test to exact padding.
    EXPECT_GT(header->sectionSize(7),
              QFontMetrics(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->font())
                  .horizontalAdvance(QStringLiteral("someone.with.a.long")));
    form->hide();
    dropWindow();
    start();
    // A width at the upper bound must itself be accepted when the stored list is checked on the
    // next start.
    EXPECT_EQ(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
                  ->horizontalHeader()
                  ->sectionSize(0),
              ui::ColumnWidthMemory::kWidestFittedColumn);
    EXPECT_EQ(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
                  ->horizontalHeader()
                  ->sectionSize(1),
              shortColumn);
}

// A white picture of the given size.
// A white sheet picture of the given size: one column, rows of up to 400 pixels.
std::shared_ptr<const workbook::SheetSnapshot> plainPicture(QSize size) {
    auto app = workbook::Application::create();
    // The new workbook becomes the active one, and the application-wide Columns, Rows and Range
    // calls below act on its active sheet.
    auto book = app->Workbooks().Add(1);
    // Turns pixels into a column width in characters: a column is its characters times the digit
    // width plus 5 pixels of padding, so the 5 is taken off first.
    app->Columns(QStringLiteral("A:A"))
        .SetColumnWidth((size.width() - 5) / double(workbook::maxDigitWidth()));
    int row = 0;
    // Row heights are in points, 0.75 to a pixel. A height of 1200 becomes three rows of 300
    // points, and 1000 becomes 400, 400 and 200 pixels.
    for (int left = size.height(); left > 0; left -= 400)
        app->Rows(QStringLiteral("%1:%1").arg(++row)).SetRowHeight(std::min(left, 400) * 0.75);
    // No cell holds a value, so the fill is what marks every row down to the last as used, and the
    // snapshot of UsedRange covers the full height.
    app->Range(QStringLiteral("A1:A%1").arg(row)).Interior().SetColorIndex(2);
    return std::make_shared<const workbook::SheetSnapshot>(
        book->ActiveSheet().UsedRange().CopySnapshot());
}

// The order of the members matters. Services are built from the environment and the dialogs, and
// the form, declared last, is destroyed before the list and the services it was given.
class PreviewGrowth : public ::testing::TestWithParam<double> {
protected:
    tests::FreshEnvironment env;
    tests::ScriptedDialogs dialogs;
    const core::Services services = tests::quietServices(env, dialogs);
    phonelist::PhoneList list;
    std::unique_ptr<ui::PreviewWindow> form;

    // Builds a window only if there is none, so a test can reset the form to play a restart, or
    // make one itself and inspect it before it is shown. The picture is larger than the laid-out
    // viewport both ways, so both scroll bars start enabled.
    void open() {
        if (!form)
            form = std::make_unique<ui::PreviewWindow>(list, services, workbook::Engine(), nullptr);
        form->setPreviewSnapshot(plainPicture(QSize(1000, 1200)));
        form->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void giveClientArea(QSize client) { resizeForClientArea(*form, client); }
    template <typename T> T* child(const char* name) { return childOf<T>(*form, name); }
    QSize viewerArea() { return pictureArea(*form); }
};

TEST_P(PreviewGrowth, ViewportAndScrollBarsGrowAndTheButtonsKeepToTheBottom) {
    open();
    EXPECT_EQ(tests::requiredChild<QWidget>(*form, "ClientArea")->size(), kPreviewClient);
    const QSize client = scaled(kPreviewClient, GetParam());
    giveClientArea(client);
    const QSize growth = client - kPreviewClient;
    EXPECT_EQ(child<QWidget>("Picture2")->geometry(),
              QRect(QPoint(8, 8), QSize(622, 495) + growth));
    // The viewport's inside is one pixel smaller on each side than the 622 x 495 of Picture2,
    // which is its border.
    EXPECT_EQ(viewerArea(), QSize(620, 493) + growth);
    // The bars touch the viewport's frame: 8 + 622 = 630 across and 8 + 495 = 503 down, and they
    // must still touch it after growing.
    EXPECT_EQ(child<QWidget>("VScroll1")->geometry(),
              QRect(630 + growth.width(), 8, 17, 495 + growth.height()));
    EXPECT_EQ(child<QWidget>("HScroll1")->geometry(),
              QRect(8, 503 + growth.height(), 622 + growth.width(), 17));
    EXPECT_EQ(child<QWidget>("Frame1")->geometry(),
              QRect(8, 524 + growth.height(), 640 + growth.width(), 57));
    for (const char* name : {"PushButton8", "PushButton6"}) {
        EXPECT_EQ(gapBelow(*child<QWidget>(name)), 626 - 590 - 27) << name;
        EXPECT_EQ(child<QWidget>(name)->height(), 27) << name;
    }
    EXPECT_EQ(gapRight(*child<QWidget>("PushButton6")), 656 - 328 - 320);
    EXPECT_EQ(gapRight(*child<QWidget>("PushButton2")), 640 - 320 - 304);
    // right() is the last column inside the button, so a difference of 9 is a gap of 8 pixels.
    EXPECT_EQ(child<QWidget>("PushButton2")->geometry().left() -
                  child<QWidget>("PushButton1")->geometry().right(),
              9)
        << "the zoom buttons share the frame's width and keep their gap";
}

INSTANTIATE_TEST_SUITE_P(Scales, PreviewGrowth, ::testing::Values(1.0, 1.5, 2.0));

TEST_F(PreviewGrowth, AResizeRefitsTheScrollMaxima) {
    open();
    // The 1000 x 1200 picture's 1002 x 1202 image box in the laid-out viewport, 620 x 493
    // inside its frame: 382 and 709 beyond it, so steps of 10, the last reaching the edge.
    auto* horizontal = child<QScrollBar>("HScroll1");
    auto* vertical = child<QScrollBar>("VScroll1");
    EXPECT_TRUE(horizontal->isEnabled());
    // Steps are rounded up so that the edge can be reached: 382 / 10 gives 39 and 709 / 10 gives
    // 71.
    EXPECT_EQ(horizontal->maximum(), 39);
    EXPECT_EQ(vertical->maximum(), 71);

    // 290 wider and 630 taller: 92 and 79 beyond, so steps of 1.
    giveClientArea(kPreviewClient + QSize(290, 630));
    // The maximum counts steps and not pixels, so it rises from 39 to 92 although the hidden part
    // shrinks from 382 to 92 pixels.
    EXPECT_EQ(horizontal->maximum(), 92);
    EXPECT_EQ(vertical->maximum(), 79);
    // The bar's last value is the box's far edge against the viewport's inner edge.
    horizontal->setValue(92);
    EXPECT_EQ(child<QWidget>("Picture1")->geometry().right() + 1, 620 + 290);

    // The viewport is now 1020 x 1213 inside, larger than the 1002 x 1202 box both ways, so there
    // is nothing left to scroll.
    giveClientArea(kPreviewClient + QSize(400, 720));
    EXPECT_FALSE(horizontal->isEnabled()) << "the box fits";
    EXPECT_FALSE(vertical->isEnabled());
}

TEST_F(PreviewGrowth, SizeAndMaximizedStateSurviveARestart) {
    open();
    expectCentred(*form);
    form->resize(760, 700);
    form->hide();
    EXPECT_EQ(env.store().getSetting(QStringLiteral("PreviewWindowSize")),
              QStringLiteral("760x700"));
    // The form must be gone before open(), which would otherwise reuse it and restore nothing.
    form.reset();
    open();
    EXPECT_EQ(form->size(), QSize(760, 700));
    ASSERT_GT(form->size().width(), form->minimumSize().width()) << "larger than laid out";
    ASSERT_GT(form->size().height(), form->minimumSize().height());
    expectCentred(*form);
    // The growth is worked out from the actual client area, because 760 x 700 includes a menu bar
    // whose height depends on the platform.
    EXPECT_EQ(viewerArea(),
              QSize(620, 493) +
                  (tests::requiredChild<QWidget>(*form, "ClientArea")->size() - kPreviewClient));

    // The width is below the minimum and the height does not fit a 32-bit int. The maximized flag
    // is stored separately and must be honoured even though the size is rejected.
    env.store().saveSettings(
        {{QStringLiteral("PreviewWindowSize"), QStringLiteral("12x9999999999")},
         {QStringLiteral("PreviewWindowMaximized"), QStringLiteral("1")}});
    form.reset();
    // Made by hand so that size and state can be read before the window is shown; the open() below
    // then reuses it.
    form = std::make_unique<ui::PreviewWindow>(list, services, workbook::Engine(), nullptr);
    EXPECT_EQ(form->size(), form->minimumSize()) << "garbage falls back";
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    open();
    // Opened maximized, the viewer takes the viewport's size before its first activation.
    const QSize area = viewerArea();
    // Guards the comparison below, which would also hold for a window that had stayed at its
    // laid-out size.
    EXPECT_GT(area.width(), 620);
    EXPECT_EQ(area, QSize(620, 493) + (tests::requiredChild<QWidget>(*form, "ClientArea")->size() -
                                       kPreviewClient));
}

} // namespace
