#include "ui/preview/PreviewViewer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr QSize kLaidOut(622, 495);
// The viewport of the window at 1.5 and 2 times its laid-out client area of 656 by 626, and
// of a window whose client area is a whole 1920 by 1080 screen: the viewport takes all the
// growth, the 34 by 131 pixels round it stay.
constexpr QSize kOneAndAHalf(950, 808);
constexpr QSize kDouble(1278, 1121);
constexpr QSize kMaximized(1886, 949);

QSize innerOf(QSize outer) {
    return outer - QSize(2, 2);
}

// A viewer initialised for a picture of the given natural size, in a viewport of the given
// outer size.
ui::PreviewViewer viewerFor(QSize picture, QSize viewport = kLaidOut) {
    ui::PreviewViewer viewer;
    viewer.setViewportSize(viewport, innerOf(viewport));
    viewer.setPicture(picture);
    viewer.initialise();
    return viewer;
}

// Drags by (dx, dy) from the inner corner of the image box, without letting go.
void drag(ui::PreviewViewer& viewer, double dx, double dy) {
    viewer.mouseDown(QPointF(0, 0));
    viewer.mouseMove(QPointF(dx, dy), true);
}

void zoomTo(ui::PreviewViewer& viewer, float factor) {
    viewer.setZoom(factor);
    ASSERT_EQ(viewer.zoomFactor(), factor);
}

TEST(ScrollBarModel, StartsAtTheLargestMaximumAndRefusesValuesOutsideItsRange) {
    ui::ScrollBarModel bar;
    EXPECT_EQ(bar.maximum(), 32767);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_TRUE(bar.enabled());
    EXPECT_TRUE(bar.setValue(40));
    EXPECT_FALSE(bar.setValue(40));
    EXPECT_THROW(bar.setValue(-1), std::invalid_argument);
    EXPECT_TRUE(bar.setMaximum(12));
    EXPECT_EQ(bar.value(), 12);
    EXPECT_THROW(bar.setValue(13), std::invalid_argument);
    EXPECT_FALSE(bar.setMaximum(20));
    EXPECT_EQ(bar.value(), 12);
}

// d is how far the image box (the picture and its frame) passes the viewport's inner size in
// one direction.
struct ScrollCase {
    int d;
    bool enabled;
    int maximum;
    int step;
    QSize viewport = kLaidOut;
};

class ScrollbarSetup : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollbarSetup, HorizontalAgainstTheViewportWidth) {
    const ScrollCase c = GetParam();
    const int inner = innerOf(c.viewport).width();
    const ui::PreviewViewer viewer = viewerFor(QSize(inner + c.d - 2, 300), c.viewport);
    ASSERT_EQ(viewer.imageBox().width, inner + c.d);
    EXPECT_EQ(viewer.hScroll().enabled(), c.enabled);
    EXPECT_EQ(viewer.hScroll().maximum(), c.maximum);
    EXPECT_EQ(viewer.hScrollStep(), c.step);
    EXPECT_EQ(viewer.hScroll().value(), 0);
    EXPECT_FALSE(viewer.vScroll().enabled());
    EXPECT_EQ(viewer.vScrollStep(), 0);
}

TEST_P(ScrollbarSetup, VerticalAgainstTheViewportHeight) {
    const ScrollCase c = GetParam();
    const int inner = innerOf(c.viewport).height();
    const ui::PreviewViewer viewer = viewerFor(QSize(300, inner + c.d - 2), c.viewport);
    ASSERT_EQ(viewer.imageBox().height, inner + c.d);
    EXPECT_EQ(viewer.vScroll().enabled(), c.enabled);
    EXPECT_EQ(viewer.vScroll().maximum(), c.maximum);
    EXPECT_EQ(viewer.vScrollStep(), c.step);
    EXPECT_EQ(viewer.vScroll().value(), 0);
    EXPECT_FALSE(viewer.hScroll().enabled());
}

// In steps of 10 the maximum is rounded up, so that the last step reaches the far edge.
INSTANTIATE_TEST_SUITE_P(
    EdgesAndSteps, ScrollbarSetup,
    ::testing::Values(ScrollCase{-200, false, 32767, 0}, ScrollCase{0, false, 32767, 0},
                      ScrollCase{1, true, 1, 1}, ScrollCase{100, true, 100, 1},
                      ScrollCase{101, true, 11, 10}, ScrollCase{105, true, 11, 10},
                      ScrollCase{110, true, 11, 10}, ScrollCase{111, true, 12, 10},
                      ScrollCase{115, true, 12, 10}, ScrollCase{3000, true, 300, 10},
                      ScrollCase{3001, true, 301, 10}));

INSTANTIATE_TEST_SUITE_P(
    LargerViewports, ScrollbarSetup,
    ::testing::Values(
        ScrollCase{0, false, 32767, 0, kOneAndAHalf}, ScrollCase{1, true, 1, 1, kOneAndAHalf},
        ScrollCase{100, true, 100, 1, kOneAndAHalf}, ScrollCase{101, true, 11, 10, kOneAndAHalf},
        ScrollCase{115, true, 12, 10, kOneAndAHalf}, ScrollCase{0, false, 32767, 0, kDouble},
        ScrollCase{100, true, 100, 1, kDouble}, ScrollCase{105, true, 11, 10, kDouble},
        ScrollCase{126, true, 13, 10, kDouble}, ScrollCase{-200, false, 32767, 0, kMaximized},
        ScrollCase{0, false, 32767, 0, kMaximized}, ScrollCase{1, true, 1, 1, kMaximized},
        ScrollCase{101, true, 11, 10, kMaximized}, ScrollCase{125, true, 13, 10, kMaximized},
        ScrollCase{2000, true, 200, 10, kMaximized}));

TEST(PreviewViewer, TheSheetScrollsByTheViewportItIsShownIn) {
    // The telephone list sheet of thirty rows: 863 by 1128 pixels, 865 by 1130 framed.
    const ui::PreviewViewer laidOut = viewerFor(QSize(863, 1128));
    EXPECT_EQ(laidOut.hScroll().maximum(), 25); // 245 / 10, up
    EXPECT_EQ(laidOut.vScroll().maximum(), 64); // 637 / 10, up
    const ui::PreviewViewer maximized = viewerFor(QSize(863, 1128), kMaximized);
    EXPECT_FALSE(maximized.hScroll().enabled());
    EXPECT_EQ(maximized.hScrollStep(), 0);
    EXPECT_EQ(maximized.vScroll().maximum(), 19); // 183 / 10, up
    EXPECT_EQ(maximized.vScrollStep(), 10);
}

TEST(PreviewViewer, ABoxThatFitsDisablesScrollingButKeepsTheOldMaximum) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    ASSERT_EQ(viewer.hScroll().maximum(), 39);
    viewer.setPicture(QSize(400, 300));
    viewer.initialise();
    EXPECT_FALSE(viewer.hScroll().enabled());
    EXPECT_EQ(viewer.hScrollStep(), 0);
    EXPECT_EQ(viewer.hScroll().maximum(), 39);
    EXPECT_EQ(viewer.vScroll().maximum(), 51);
    EXPECT_EQ(viewer.imageBox().width, 402);
    EXPECT_EQ(viewer.imageBox().shown, QSize(400, 300));
}

TEST(PreviewViewer, InitialisationShowsThePictureAtItsOwnSizeFromTheTopLeft) {
    ui::PreviewViewer viewer;
    viewer.setPicture(QSize(863, 1128));
    // Sized to its picture, the box is the picture plus its frame.
    EXPECT_EQ(viewer.imageBox().width, 865);
    EXPECT_EQ(viewer.imageBox().height, 1130);
    viewer.initialise();
    EXPECT_EQ(viewer.zoomFactor(), 1.0f);
    EXPECT_EQ(viewer.baseWidth(), 863);
    EXPECT_EQ(viewer.baseHeight(), 1128);
    EXPECT_EQ(viewer.zoomWidth(), 863);
    EXPECT_EQ(viewer.zoomHeight(), 1128);
    // The frame stays round the picture.
    EXPECT_EQ(viewer.imageBox().width, 865);
    EXPECT_EQ(viewer.imageBox().height, 1130);
    EXPECT_EQ(viewer.imageBox().shown, QSize(863, 1128));
    EXPECT_EQ(viewer.imageBox().left, 0);
    EXPECT_EQ(viewer.imageBox().top, 0);
}

struct ZoomCase {
    QSize base;
    float factor;
    bool drawn;
    QSize box; // the picture the image box shows afterwards, inside its frame
};

class ZoomLimits : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomLimits, ScaledSizesAtTheLimitsAreRefused) {
    const ZoomCase c = GetParam();
    ui::PreviewViewer viewer = viewerFor(c.base);
    int resets = 0;
    viewer.setPointerReset([&] { ++resets; });
    viewer.setZoom(c.factor);
    EXPECT_EQ(viewer.zoomFactor(), c.drawn ? c.factor : 1.0f);
    EXPECT_EQ(QSize(viewer.imageBox().width, viewer.imageBox().height), c.box + QSize(2, 2));
    EXPECT_EQ(viewer.imageBox().shown, c.box);
    EXPECT_EQ(resets, c.drawn ? 1 : 0);
    EXPECT_EQ(viewer.baseWidth(), c.base.width());
    EXPECT_EQ(QSize(viewer.zoomWidth(), viewer.zoomHeight()), c.drawn ? c.box : c.base);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, ZoomLimits,
    ::testing::Values(ZoomCase{QSize(1333, 500), 3.0f, true, QSize(3999, 1500)},
                      ZoomCase{QSize(1600, 500), 2.5f, false, QSize(1600, 500)},
                      ZoomCase{QSize(1100, 500), 3.75f, false, QSize(1100, 500)},
                      ZoomCase{QSize(1100, 500), 3.5f, true, QSize(3850, 1750)},
                      ZoomCase{QSize(500, 2571), 3.5f, true, QSize(1750, 8998)},
                      ZoomCase{QSize(500, 2400), 3.75f, false, QSize(500, 2400)},
                      ZoomCase{QSize(1001, 2001), 0.75f, true, QSize(750, 1500)},
                      ZoomCase{QSize(1001, 2001), 0.25f, true, QSize(250, 500)}));

TEST(PreviewViewer, RefusedZoomKeepsTheLastDrawingAndTheNextStepStartsFromOne) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 2500));
    for (int step = 0; step < 10; ++step)
        viewer.zoomStep(0);
    ASSERT_EQ(viewer.zoomFactor(), 3.5f);
    EXPECT_EQ(viewer.imageBox().width, 3502);
    EXPECT_EQ(viewer.imageBox().height, 8752);

    viewer.zoomStep(0); // 3.75 would be 3750 by 9375
    EXPECT_EQ(viewer.zoomFactor(), 1.0f);
    EXPECT_EQ(viewer.shownZoomFactor(), 3.5f);
    EXPECT_EQ(viewer.zoomWidth(), 1000);
    EXPECT_EQ(viewer.zoomHeight(), 2500);
    EXPECT_EQ(viewer.imageBox().width, 3502);
    EXPECT_EQ(viewer.imageBox().height, 8752);
    EXPECT_EQ(viewer.imageBox().shown, QSize(3500, 8750));
    // The scroll bars still fit the box as it shows.
    EXPECT_EQ(viewer.hScroll().maximum(), 289);
    EXPECT_EQ(viewer.vScroll().maximum(), 826);

    viewer.zoomStep(0);
    EXPECT_EQ(viewer.zoomFactor(), 1.25f);
    EXPECT_EQ(viewer.shownZoomFactor(), 1.25f);
    EXPECT_EQ(viewer.imageBox().shown, QSize(1250, 3125));
}

TEST(PreviewViewer, ZoomStopsAtAQuarterAndAtThreeAndThreeQuarters) {
    ui::PreviewViewer viewer = viewerFor(QSize(800, 600));
    for (int step = 0; step < 3; ++step)
        viewer.zoomStep(1);
    ASSERT_EQ(viewer.zoomFactor(), 0.25f);
    viewer.zoomStep(7);
    EXPECT_EQ(viewer.zoomFactor(), 0.25f);
    EXPECT_EQ(viewer.imageBox().shown.width(), 200);

    zoomTo(viewer, 3.75f);
    EXPECT_EQ(viewer.imageBox().shown.width(), 3000);
    int resets = 0;
    viewer.setPointerReset([&] { ++resets; });
    viewer.zoomStep(0);
    EXPECT_EQ(viewer.zoomFactor(), 3.75f);
    EXPECT_EQ(viewer.imageBox().shown.width(), 3000);
    EXPECT_EQ(resets, 0);
    viewer.setZoom(0.2f);
    viewer.setZoom(4.0f);
    EXPECT_EQ(viewer.zoomFactor(), 3.75f);
}

TEST(PreviewViewer, EveryQuarterFromAQuarterUpIsALevel) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 2000));
    zoomTo(viewer, 0.25f);
    for (int level = 1; level <= 15; ++level) {
        EXPECT_EQ(viewer.zoomFactor(), 0.25f * level);
        EXPECT_EQ(viewer.imageBox().width, 250 * level + 2);
        viewer.zoomStep(0);
    }
    EXPECT_EQ(viewer.zoomFactor(), 3.75f);
}

TEST(PreviewViewer, ZoomingStartsAgainFromTheTopLeftWithFittingRanges) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    viewer.setScrollValue(viewer.hScroll(), 20);
    viewer.setScrollValue(viewer.vScroll(), 30);
    ASSERT_EQ(viewer.imageBox().left, -200);
    ASSERT_EQ(viewer.imageBox().top, -300);
    viewer.zoomStep(0);
    EXPECT_EQ(viewer.imageBox().left, 0);
    EXPECT_EQ(viewer.imageBox().top, 0);
    EXPECT_EQ(viewer.hScroll().value(), 0);
    EXPECT_EQ(viewer.vScroll().value(), 0);
    EXPECT_EQ(viewer.hScroll().maximum(), 64); // 1252 - 620 = 632
    EXPECT_EQ(viewer.vScroll().maximum(), 76); // 1252 - 493 = 759
    viewer.zoomStep(1);
    viewer.zoomStep(1); // 750 by 750
    EXPECT_EQ(viewer.hScroll().maximum(), 14); // 132
    EXPECT_EQ(viewer.vScroll().maximum(), 26); // 259
    EXPECT_EQ(viewer.hScrollStep(), 10);
}

TEST(PreviewViewer, ScrollValuesMoveTheImageBoxByTheirSteps) {
    ui::PreviewViewer viewer = viewerFor(QSize(700, 1000));
    ASSERT_EQ(viewer.hScrollStep(), 1);
    ASSERT_EQ(viewer.vScrollStep(), 10);
    viewer.setScrollValue(viewer.hScroll(), 78);
    viewer.setScrollValue(viewer.vScroll(), 49);
    EXPECT_EQ(viewer.imageBox().left, -78);
    EXPECT_EQ(viewer.imageBox().top, -490);
}

TEST(PreviewViewer, SettingTheValueAScrollBarAlreadyHasMovesNothing) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    drag(viewer, -123, -45);
    ASSERT_EQ(viewer.imageBox().left, -123);
    viewer.setScrollValue(viewer.hScroll(), 0);
    viewer.setScrollValue(viewer.vScroll(), 0);
    EXPECT_EQ(viewer.imageBox().left, -123);
    EXPECT_EQ(viewer.imageBox().top, -45);
}

TEST(PreviewViewer, ANarrowImageStaysLeftWhenDraggedRightAndJumpsRightWhenDraggedLeft) {
    ui::PreviewViewer viewer = viewerFor(QSize(300, 200));
    viewer.mouseDown(QPointF(100, 100));
    viewer.mouseMove(QPointF(150, 140), true);
    EXPECT_EQ(viewer.imageBox().left, 0);
    EXPECT_EQ(viewer.imageBox().top, 0);
    viewer.mouseMove(QPointF(90, 95), true);
    EXPECT_EQ(viewer.imageBox().left, 620 - 302);
    EXPECT_EQ(viewer.imageBox().top, 493 - 202);
    // Narrower than the viewport: letting go leaves the scroll bars alone.
    viewer.mouseUp();
    EXPECT_EQ(viewer.imageBox().left, 318);
    EXPECT_EQ(viewer.hScroll().value(), 0);
}

TEST(PreviewViewer, DragRecordsItsStartAndFollowsOnlyWithAButtonDown) {
    ui::PreviewViewer viewer = viewerFor(QSize(2000, 2000));
    viewer.mouseDown(QPointF(400, 300));
    EXPECT_EQ(viewer.dragStartX(), 400.0f);
    EXPECT_EQ(viewer.dragStartY(), 300.0f);
    viewer.mouseMove(QPointF(100, 100), false);
    EXPECT_EQ(viewer.imageBox().left, 0);
    viewer.mouseMove(QPointF(100, 100), true);
    EXPECT_EQ(viewer.imageBox().left, -300);
    EXPECT_EQ(viewer.imageBox().top, -200);
    // The pointer is now at (400, 300) of the moved box: no further movement.
    viewer.mouseMove(QPointF(400, 300), true);
    EXPECT_EQ(viewer.imageBox().left, -300);
    // Beyond the far edge the box stops against the viewport's inner edge.
    viewer.mouseMove(QPointF(-5000, -5000), true);
    EXPECT_EQ(viewer.imageBox().left, 620 - 2002);
    EXPECT_EQ(viewer.imageBox().top, 493 - 2002);
}

TEST(PreviewViewer, DragBoundsUseTheInnerSizeOfALargerViewport) {
    ui::PreviewViewer wide = viewerFor(QSize(2000, 2000), kMaximized);
    drag(wide, -5000, -5000);
    EXPECT_EQ(wide.imageBox().left, 1884 - 2002);
    EXPECT_EQ(wide.imageBox().top, 947 - 2002);
    ui::PreviewViewer narrow = viewerFor(QSize(1000, 600), kMaximized);
    drag(narrow, -10, -10);
    EXPECT_EQ(narrow.imageBox().left, 1884 - 1002);
    EXPECT_EQ(narrow.imageBox().top, 947 - 602);
}

TEST(PreviewViewer, ReleaseInALargerViewportTakesItsInnerSizeForThePercentages) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 1000), kOneAndAHalf);
    ASSERT_EQ(viewer.hScrollStep(), 1);        // 1002 - 948 = 54
    ASSERT_EQ(viewer.vScroll().maximum(), 20); // 1002 - 806 = 196
    drag(viewer, -23, -93);
    viewer.mouseUp();
    // 23 / 54 is 43 %, 43 % of 54 is 23.2; 93 / 196 is 47 %, and 47 % of 20 is 9.4.
    EXPECT_EQ(viewer.hScroll().value(), 23);
    EXPECT_EQ(viewer.imageBox().left, -23);
    EXPECT_EQ(viewer.vScroll().value(), 9);
    EXPECT_EQ(viewer.imageBox().top, -90);
}

// A box dropped against the far edge is at 100 %: its bars go to their ends, and the last step
// leaves it where it was dropped.
TEST(PreviewViewer, ReleaseAgainstTheFarEdgePutsTheBarsAtTheirEnds) {
    for (const QSize viewport : {kLaidOut, kMaximized}) {
        ui::PreviewViewer viewer = viewerFor(QSize(2000, 2000), viewport);
        viewer.setScrollValue(viewer.hScroll(), 3);
        viewer.setScrollValue(viewer.vScroll(), 4);
        drag(viewer, -5000, -5000);
        const QSize farEdge = innerOf(viewport) - QSize(2002, 2002);
        ASSERT_EQ(viewer.imageBox().left, farEdge.width());
        ASSERT_EQ(viewer.imageBox().top, farEdge.height());
        viewer.mouseUp();
        EXPECT_EQ(viewer.hScroll().value(), viewer.hScroll().maximum());
        EXPECT_EQ(viewer.vScroll().value(), viewer.vScroll().maximum());
        EXPECT_EQ(viewer.imageBox().left, farEdge.width());
        EXPECT_EQ(viewer.imageBox().top, farEdge.height());
    }
}

// A viewer in a viewport of width `from` (height 495), with a picture 300 high (its framed box
// 2 more each way), scrolled to a value or dragged sideways without letting go, then given a
// viewport of width `to`.
struct ResizeCase {
    int pictureWidth;
    int from;
    int scrollValue;
    int dragBy;
    int to;
    // afterwards
    int left;
    bool enabled;
    int maximum;
    int step;
    int value;
};

class ViewportResize : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ViewportResize, KeepsThePlaceAndFitsTheBar) {
    const ResizeCase c = GetParam();
    ui::PreviewViewer viewer = viewerFor(QSize(c.pictureWidth, 300), QSize(c.from, 495));
    if (c.scrollValue != 0)
        viewer.setScrollValue(viewer.hScroll(), qint16(c.scrollValue));
    if (c.dragBy != 0)
        drag(viewer, c.dragBy, 0);
    viewer.setViewportSize(QSize(c.to, 495), QSize(c.to - 2, 493));
    EXPECT_EQ(viewer.viewportSize(), QSize(c.to, 495));
    EXPECT_EQ(viewer.viewportInnerSize(), QSize(c.to - 2, 493));
    EXPECT_EQ(viewer.imageBox().left, c.left);
    EXPECT_EQ(viewer.imageBox().width, c.pictureWidth + 2);
    EXPECT_EQ(viewer.hScroll().enabled(), c.enabled);
    EXPECT_EQ(viewer.hScroll().maximum(), c.maximum);
    EXPECT_EQ(viewer.hScrollStep(), c.step);
    EXPECT_EQ(viewer.hScroll().value(), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, ViewportResize,
    ::testing::Values(
        // Growing: the place is kept while the far edge of the picture stays outside the view.
        ResizeCase{1500, 622, 30, 0, 950, -300, true, 56, 10, 30},
        // ... and the box is pulled in when the far edge would come inside.
        ResizeCase{1500, 622, 80, 0, 1278, -226, true, 23, 10, 23},
        // A picture that now fits goes to the left edge; its bar keeps the old maximum.
        ResizeCase{1500, 622, 80, 0, 1886, 0, false, 89, 0, 0},
        // The step becomes 1: the value counts pixels now, the picture stays.
        ResizeCase{1000, 622, 5, 0, 950, -50, true, 54, 1, 50},
        // Shrinking, the step becomes 10: the nearest value, the picture stays off its step.
        ResizeCase{1000, 950, 37, 0, 622, -37, true, 39, 10, 4},
        // A picture dragged to a place between two steps stays there.
        ResizeCase{2000, 622, 0, -123, 950, -123, true, 106, 10, 12},
        // Dragged against the far edge of the maximized view, then restored.
        ResizeCase{2000, 1886, 0, -2000, 622, -118, true, 139, 10, 12},
        // Fitting at the larger size, scrolling at the laid-out one, from the left edge.
        ResizeCase{1000, 1886, 0, 0, 622, 0, true, 39, 10, 0},
        // A narrow picture dragged against the right edge keeps its place in a wider view
        // and is pulled back against the right edge of a narrower one.
        ResizeCase{300, 622, 0, -10, 950, 318, false, 32767, 0, 0},
        ResizeCase{300, 950, 0, -10, 622, 318, false, 32767, 0, 0}));

TEST(PreviewViewer, MaximizingAndRestoringKeepsThePictureWhereTheViewsAllowIt) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    viewer.setScrollValue(viewer.hScroll(), 20);
    viewer.setScrollValue(viewer.vScroll(), 30);
    ASSERT_EQ(viewer.imageBox().left, -200);
    ASSERT_EQ(viewer.imageBox().top, -300);

    EXPECT_TRUE(viewer.setViewportSize(kMaximized, innerOf(kMaximized)));
    EXPECT_EQ(viewer.imageBox().left, 0);
    EXPECT_FALSE(viewer.hScroll().enabled());
    EXPECT_EQ(viewer.hScroll().value(), 0);
    // The bottom of the picture's box against the bottom of the view: 947 - 1002.
    EXPECT_EQ(viewer.imageBox().top, -55);
    EXPECT_EQ(viewer.vScrollStep(), 1);
    EXPECT_EQ(viewer.vScroll().maximum(), 55);
    EXPECT_EQ(viewer.vScroll().value(), 55);

    EXPECT_TRUE(viewer.setViewportSize(kLaidOut, innerOf(kLaidOut)));
    EXPECT_EQ(viewer.imageBox().left, 0);
    EXPECT_TRUE(viewer.hScroll().enabled());
    EXPECT_EQ(viewer.hScroll().maximum(), 39);
    EXPECT_EQ(viewer.hScrollStep(), 10);
    EXPECT_EQ(viewer.imageBox().top, -55);
    EXPECT_EQ(viewer.vScroll().maximum(), 51);
    EXPECT_EQ(viewer.vScrollStep(), 10);
    EXPECT_EQ(viewer.vScroll().value(), 6); // 5.5 to the even 6
    // The next arrow click goes on from the value the bar shows.
    viewer.setScrollValue(viewer.vScroll(), 7);
    EXPECT_EQ(viewer.imageBox().top, -70);
}

TEST(PreviewViewer, GivingTheCurrentViewportSizeChangesNothing) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    viewer.setScrollValue(viewer.hScroll(), 3);
    drag(viewer, -2000, 0);
    viewer.mouseUp(); // 100 %: the bar at its end and the picture against the edge
    ASSERT_EQ(viewer.imageBox().left, -382);
    ASSERT_EQ(viewer.hScroll().value(), 39);
    EXPECT_FALSE(viewer.setViewportSize(kLaidOut, innerOf(kLaidOut)));
    EXPECT_EQ(viewer.hScroll().value(), 39);
    EXPECT_EQ(viewer.imageBox().left, -382);
    EXPECT_TRUE(viewer.setViewportSize(kOneAndAHalf, innerOf(kOneAndAHalf)));

    // A larger view that leaves the box and both bars as they were reports no change.
    ui::PreviewViewer small = viewerFor(QSize(300, 200));
    EXPECT_FALSE(small.setViewportSize(kDouble, innerOf(kDouble)));
    EXPECT_EQ(small.viewportSize(), kDouble);
}

TEST(PreviewViewer, ZoomingInAResizedViewportFitsTheBarsToIt) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    viewer.setViewportSize(kMaximized, innerOf(kMaximized));
    viewer.zoomStep(0); // 1250 by 1250
    EXPECT_FALSE(viewer.hScroll().enabled());
    EXPECT_EQ(viewer.hScrollStep(), 0);
    EXPECT_TRUE(viewer.vScroll().enabled());
    EXPECT_EQ(viewer.vScroll().maximum(), 31); // 1252 - 947 = 305
    EXPECT_EQ(viewer.vScrollStep(), 10);
    EXPECT_EQ(viewer.imageBox().left, 0);
    EXPECT_EQ(viewer.imageBox().top, 0);
}

TEST(PreviewViewer, ANegativeViewportSizeCountsAsNoneAndTheInnerSizeStaysInside) {
    ui::PreviewViewer viewer = viewerFor(QSize(100, 100));
    viewer.setViewportSize(QSize(-5, 300), QSize(700, 10));
    EXPECT_EQ(viewer.viewportSize(), QSize(0, 300));
    EXPECT_EQ(viewer.viewportInnerSize(), QSize(0, 10));
    EXPECT_TRUE(viewer.hScroll().enabled());
    EXPECT_EQ(viewer.hScroll().maximum(), 11); // the framed 102 pixels, up
    EXPECT_EQ(viewer.hScrollStep(), 10);
    EXPECT_EQ(viewer.imageBox().left, 0);
}

TEST(PreviewViewer, ReleaseSettlesTheBoxOnWholeSteps) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    drag(viewer, -123, -253);
    viewer.mouseUp();
    // 123 / 382 is 32 %, and 32 % of 39 is 12.48; 253 / 509 gives 50 % of 51, 25.5 to the
    // even 26.
    EXPECT_EQ(viewer.hScroll().value(), 12);
    EXPECT_EQ(viewer.imageBox().left, -120);
    EXPECT_EQ(viewer.vScroll().value(), 26);
    EXPECT_EQ(viewer.imageBox().top, -260);
}

TEST(PreviewViewer, AClickWithoutMovementCanMoveTheImageByOneStep) {
    ui::PreviewViewer viewer = viewerFor(QSize(733, 300)); // d = 115: maximum 12, step 10
    viewer.setScrollValue(viewer.hScroll(), 11);
    ASSERT_EQ(viewer.imageBox().left, -110);
    viewer.mouseDown(QPointF(50, 50));
    viewer.mouseUp();
    // 110 / 115 is 96 %, and 96 % of 12 is 11.52: the last step, which stops at the edge.
    EXPECT_EQ(viewer.hScroll().value(), 12);
    EXPECT_EQ(viewer.imageBox().left, -115);
    viewer.mouseDown(QPointF(50, 50));
    viewer.mouseUp();
    EXPECT_EQ(viewer.hScroll().value(), 12);
    EXPECT_EQ(viewer.imageBox().left, -115);
}

TEST(PreviewViewer, PercentagesBelowZeroOrBeyondTheMaximumChangeNothing) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    viewer.setHScrollbarByPercent(viewer.hScroll(), -1);
    viewer.setHScrollbarByPercent(viewer.hScroll(), 101);
    EXPECT_EQ(viewer.hScroll().value(), 0);
    viewer.setHScrollbarByPercent(viewer.hScroll(), 100);
    EXPECT_EQ(viewer.hScroll().value(), 39);
    EXPECT_EQ(viewer.imageBox().left, -382);
    viewer.setVScrollbarByPercent(viewer.vScroll(), 50); // 25.5 to the even 26
    EXPECT_EQ(viewer.vScroll().value(), 26);
    EXPECT_EQ(viewer.imageBox().top, -260);
}

TEST(PreviewViewer, NoPictureGivesAnEmptyBoxAndZoomStillWorks) {
    ui::PreviewViewer viewer = viewerFor(QSize());
    EXPECT_EQ(viewer.baseWidth(), 0);
    EXPECT_EQ(viewer.imageBox().width, 0);
    EXPECT_TRUE(viewer.imageBox().shown.isEmpty());
    EXPECT_FALSE(viewer.hScroll().enabled());
    EXPECT_FALSE(viewer.vScroll().enabled());
    viewer.zoomStep(0);
    EXPECT_EQ(viewer.zoomFactor(), 1.25f);
    viewer.mouseDown(QPointF(1, 1));
    viewer.mouseMove(QPointF(-40, 9), true);
    viewer.mouseUp();
    EXPECT_EQ(viewer.imageBox().left, 620);
    EXPECT_EQ(viewer.shownZoomFactor(), 1.25f);
}

TEST(PreviewViewer, ATallerPictureThanSixteenBitsReachScrollsWithoutOverflow) {
    ui::PreviewViewer viewer = viewerFor(QSize(800, 400000));
    // Refused at its own size, the box keeps showing the picture unscaled.
    EXPECT_EQ(viewer.imageBox().height, 400002);
    EXPECT_EQ(viewer.vScroll().maximum(), 32767);
    EXPECT_EQ(viewer.vScrollStep(), 10);
    viewer.setScrollValue(viewer.vScroll(), 32767);
    EXPECT_EQ(viewer.imageBox().top, -327670);
    viewer.scrollToEnd(viewer.vScroll());
    EXPECT_EQ(viewer.imageBox().top, -327670) << "the rest is reached by dragging";
}

// At every level the scroll bars' ends show the last row and the last column whole: the
// framed box ends against the viewport's inner edge, or fits inside it.
TEST(PreviewViewer, EveryLevelReachesTheWholePictureAtTheBarsEnds) {
    // The telephone list sheet of thirty rows, zoomed as far as its size allows.
    ui::PreviewViewer viewer = viewerFor(QSize(863, 1128));
    zoomTo(viewer, 0.25f);
    const QSize inner = innerOf(kLaidOut);
    for (float factor = 0.25f; factor <= 3.5f; factor += 0.25f) {
        SCOPED_TRACE(factor);
        zoomTo(viewer, factor);
        const ui::PreviewViewer::ImageBox& box = viewer.imageBox();
        EXPECT_EQ(QSize(box.width, box.height), box.shown + QSize(2, 2)) << "framed, not cut";
        viewer.scrollToEnd(viewer.hScroll());
        viewer.scrollToEnd(viewer.vScroll());
        EXPECT_EQ(box.left + box.width, std::min(inner.width(), box.width));
        EXPECT_EQ(box.top + box.height, std::min(inner.height(), box.height));
        EXPECT_EQ(viewer.hScroll().value(),
                  viewer.hScroll().enabled() ? viewer.hScroll().maximum() : 0);
        viewer.scrollToStart(viewer.hScroll());
        viewer.scrollToStart(viewer.vScroll());
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.top, 0);
    }
}

TEST(PreviewViewer, LinesAndPagesMoveByTheirPixelsInTheBarsUnits) {
    ui::PreviewViewer viewer = viewerFor(QSize(700, 2000)); // steps of 1 across, 10 down
    ASSERT_EQ(viewer.hScrollStep(), 1);
    ASSERT_EQ(viewer.vScrollStep(), 10);
    viewer.scrollLines(viewer.hScroll(), 2);
    EXPECT_EQ(viewer.imageBox().left, -40);
    viewer.scrollLines(viewer.hScroll(), 3); // only 82 to go
    EXPECT_EQ(viewer.imageBox().left, -82);
    viewer.scrollLines(viewer.vScroll(), 1);
    EXPECT_EQ(viewer.imageBox().top, -20);
    viewer.scrollPages(viewer.vScroll(), 1); // 493 less a line: 47 steps
    EXPECT_EQ(viewer.imageBox().top, -490);
    EXPECT_EQ(viewer.vScroll().value(), 49);
    viewer.scrollPages(viewer.vScroll(), -2);
    EXPECT_EQ(viewer.imageBox().top, 0);
    viewer.scrollToEnd(viewer.vScroll());
    EXPECT_EQ(viewer.imageBox().top, 493 - 2002);
    viewer.scrollBy(viewer.vScroll(), 3); // less than a step still moves one
    EXPECT_EQ(viewer.imageBox().top, 493 - 2002);
    viewer.scrollBy(viewer.vScroll(), -3);
    EXPECT_EQ(viewer.vScroll().value(), viewer.vScroll().maximum() - 1);

    // A picture that fits does not move.
    ui::PreviewViewer small = viewerFor(QSize(300, 200));
    small.scrollLines(small.vScroll(), 5);
    small.scrollToEnd(small.hScroll());
    EXPECT_EQ(small.imageBox().left, 0);
    EXPECT_EQ(small.imageBox().top, 0);
}

TEST(PreviewViewer, HomeAfterADragBetweenStepsGoesRightBackToTheStart) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    drag(viewer, 0, -7); // the bar still says 0
    ASSERT_EQ(viewer.imageBox().top, -7);
    viewer.scrollToStart(viewer.vScroll());
    EXPECT_EQ(viewer.imageBox().top, 0);
}

TEST(PreviewViewer, AFineWheelAddsUpToWholeSteps) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 2000));
    viewer.wheel(viewer.vScroll(), 4);
    viewer.wheel(viewer.vScroll(), 4);
    EXPECT_EQ(viewer.imageBox().top, 0);
    viewer.wheel(viewer.vScroll(), 4); // 12: one step, 2 kept
    EXPECT_EQ(viewer.imageBox().top, -10);
    viewer.wheel(viewer.vScroll(), 60);
    EXPECT_EQ(viewer.imageBox().top, -70);
    viewer.wheel(viewer.vScroll(), -72);
    EXPECT_EQ(viewer.imageBox().top, 0);
    viewer.wheel(viewer.vScroll(), -60); // at the start already
    EXPECT_EQ(viewer.imageBox().top, 0);
    // A zoom starts the count again.
    viewer.wheel(viewer.vScroll(), 9);
    viewer.zoomStep(0);
    viewer.wheel(viewer.vScroll(), 9);
    EXPECT_EQ(viewer.imageBox().top, 0);
}

TEST(PreviewViewer, ActualSizeDrawsAtOneUnlessThePictureShowsThereAlready) {
    ui::PreviewViewer viewer = viewerFor(QSize(1000, 2500));
    viewer.setScrollValue(viewer.vScroll(), 5);
    EXPECT_FALSE(viewer.zoomToActualSize());
    EXPECT_EQ(viewer.imageBox().top, -50) << "the place is kept";
    zoomTo(viewer, 2.5f);
    EXPECT_TRUE(viewer.zoomToActualSize());
    EXPECT_EQ(viewer.zoomFactor(), 1.0f);
    EXPECT_EQ(viewer.imageBox().shown, QSize(1000, 2500));
    // After a refused step the factor is 1 but the box shows 3.5: it is drawn again at 1.
    zoomTo(viewer, 3.5f);
    viewer.zoomStep(0);
    ASSERT_EQ(viewer.zoomFactor(), 1.0f);
    ASSERT_EQ(viewer.shownZoomFactor(), 3.5f);
    EXPECT_TRUE(viewer.zoomToActualSize());
    EXPECT_EQ(viewer.imageBox().shown, QSize(1000, 2500));
    EXPECT_EQ(viewer.shownZoomFactor(), 1.0f);
}

} // namespace
