#include "ui/PreviewViewer.h"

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
PreviewViewer viewerFor(QSize picture, QSize viewport = kLaidOut) {
    PreviewViewer viewer;
    viewer.setViewportSize(viewport, innerOf(viewport));
    viewer.setPicture(picture);
    viewer.Initialise();
    return viewer;
}

// Drags by (dx, dy) from the inner corner of the image box, without letting go.
void drag(PreviewViewer& viewer, double dx, double dy) {
    viewer.MouseDown(QPointF(0, 0));
    viewer.MouseMove(QPointF(dx, dy), true);
}

void zoomTo(PreviewViewer& viewer, float factor) {
    viewer.SetZoom(factor);
    ASSERT_EQ(viewer.zoomFactor(), factor);
}

} // namespace

TEST(ScrollBarModel, StartsAtTheLargestMaximumAndRefusesValuesOutsideItsRange) {
    ScrollBarModel bar;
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

// d is how far the image box passes the viewport's outer size in one direction.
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
    const PreviewViewer viewer = viewerFor(QSize(c.viewport.width() + c.d, 300), c.viewport);
    ASSERT_EQ(viewer.imageBox().width, c.viewport.width() + c.d);
    EXPECT_EQ(viewer.hScroll().enabled(), c.enabled);
    EXPECT_EQ(viewer.hScroll().maximum(), c.maximum);
    EXPECT_EQ(viewer.hScrollStep(), c.step);
    EXPECT_EQ(viewer.hScroll().value(), 0);
    EXPECT_FALSE(viewer.vScroll().enabled());
    EXPECT_EQ(viewer.vScrollStep(), 0);
}

TEST_P(ScrollbarSetup, VerticalAgainstTheViewportHeight) {
    const ScrollCase c = GetParam();
    const PreviewViewer viewer = viewerFor(QSize(300, c.viewport.height() + c.d), c.viewport);
    ASSERT_EQ(viewer.imageBox().height, c.viewport.height() + c.d);
    EXPECT_EQ(viewer.vScroll().enabled(), c.enabled);
    EXPECT_EQ(viewer.vScroll().maximum(), c.maximum);
    EXPECT_EQ(viewer.vScrollStep(), c.step);
    EXPECT_EQ(viewer.vScroll().value(), 0);
    EXPECT_FALSE(viewer.hScroll().enabled());
}

INSTANTIATE_TEST_SUITE_P(
    EdgesAndHalves, ScrollbarSetup,
    ::testing::Values(ScrollCase{-200, false, 32767, 0}, ScrollCase{0, false, 32767, 0},
                      ScrollCase{1, true, 1, 1}, ScrollCase{100, true, 100, 1},
                      ScrollCase{101, true, 10, 10}, ScrollCase{104, true, 10, 10},
                      ScrollCase{105, true, 10, 10}, ScrollCase{115, true, 12, 10},
                      ScrollCase{125, true, 12, 10}, ScrollCase{126, true, 13, 10},
                      ScrollCase{3000, true, 300, 10}));

INSTANTIATE_TEST_SUITE_P(
    LargerViewports, ScrollbarSetup,
    ::testing::Values(
        ScrollCase{0, false, 32767, 0, kOneAndAHalf}, ScrollCase{1, true, 1, 1, kOneAndAHalf},
        ScrollCase{100, true, 100, 1, kOneAndAHalf}, ScrollCase{101, true, 10, 10, kOneAndAHalf},
        ScrollCase{115, true, 12, 10, kOneAndAHalf}, ScrollCase{0, false, 32767, 0, kDouble},
        ScrollCase{100, true, 100, 1, kDouble}, ScrollCase{105, true, 10, 10, kDouble},
        ScrollCase{126, true, 13, 10, kDouble}, ScrollCase{-200, false, 32767, 0, kMaximized},
        ScrollCase{0, false, 32767, 0, kMaximized}, ScrollCase{1, true, 1, 1, kMaximized},
        ScrollCase{101, true, 10, 10, kMaximized}, ScrollCase{125, true, 12, 10, kMaximized},
        ScrollCase{2000, true, 200, 10, kMaximized}));

TEST(PreviewViewer, TheSheetScrollsByTheViewportItIsShownIn) {
    // The telephone list sheet of thirty rows: 863 by 1128 pixels.
    const PreviewViewer laidOut = viewerFor(QSize(863, 1128));
    EXPECT_EQ(laidOut.hScroll().maximum(), 24); // 241 / 10
    EXPECT_EQ(laidOut.vScroll().maximum(), 63); // 633 / 10
    const PreviewViewer maximized = viewerFor(QSize(863, 1128), kMaximized);
    EXPECT_FALSE(maximized.hScroll().enabled());
    EXPECT_EQ(maximized.hScrollStep(), 0);
    EXPECT_EQ(maximized.vScroll().maximum(), 18); // 179 / 10 = 17.9
    EXPECT_EQ(maximized.vScrollStep(), 10);
}

TEST(PreviewViewer, ABoxThatFitsDisablesScrollingButKeepsTheOldMaximum) {
    PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    ASSERT_EQ(viewer.hScroll().maximum(), 38);
    viewer.setPicture(QSize(400, 300));
    viewer.Initialise();
    EXPECT_FALSE(viewer.hScroll().enabled());
    EXPECT_EQ(viewer.hScrollStep(), 0);
    EXPECT_EQ(viewer.hScroll().maximum(), 38);
    EXPECT_EQ(viewer.vScroll().maximum(), 50);
    EXPECT_EQ(viewer.imageBox().width, 400);
    EXPECT_EQ(viewer.imageBox().shown, QSize(400, 300));
}

TEST(PreviewViewer, InitialisationShowsThePictureAtItsOwnSizeFromTheTopLeft) {
    PreviewViewer viewer;
    viewer.setPicture(QSize(863, 1128));
    // Sized to its picture, the box is the picture plus its frame.
    EXPECT_EQ(viewer.imageBox().width, 865);
    EXPECT_EQ(viewer.imageBox().height, 1130);
    viewer.Initialise();
    EXPECT_EQ(viewer.zoomFactor(), 1.0f);
    EXPECT_EQ(viewer.baseWidth(), 863);
    EXPECT_EQ(viewer.baseHeight(), 1128);
    EXPECT_EQ(viewer.zoomWidth(), 863);
    EXPECT_EQ(viewer.zoomHeight(), 1128);
    EXPECT_EQ(viewer.imageBox().width, 863);
    EXPECT_EQ(viewer.imageBox().height, 1128);
    EXPECT_EQ(viewer.imageBox().shown, QSize(863, 1128));
    EXPECT_EQ(viewer.imageBox().left, 0);
    EXPECT_EQ(viewer.imageBox().top, 0);
}

struct ZoomCase {
    QSize base;
    float factor;
    bool drawn;
    QSize box; // the image box afterwards
};

class ZoomLimits : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomLimits, ScaledSizesAtTheLimitsAreRefused) {
    const ZoomCase c = GetParam();
    PreviewViewer viewer = viewerFor(c.base);
    int resets = 0;
    viewer.setPointerReset([&] { ++resets; });
    viewer.SetZoom(c.factor);
    EXPECT_EQ(viewer.zoomFactor(), c.drawn ? c.factor : 1.0f);
    EXPECT_EQ(QSize(viewer.imageBox().width, viewer.imageBox().height), c.box);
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
    PreviewViewer viewer = viewerFor(QSize(1000, 2500));
    for (int step = 0; step < 10; ++step)
        viewer.ZoomStep(0);
    ASSERT_EQ(viewer.zoomFactor(), 3.5f);
    EXPECT_EQ(viewer.imageBox().width, 3500);
    EXPECT_EQ(viewer.imageBox().height, 8750);

    viewer.ZoomStep(0); // 3.75 would be 3750 by 9375
    EXPECT_EQ(viewer.zoomFactor(), 1.0f);
    EXPECT_EQ(viewer.zoomWidth(), 1000);
    EXPECT_EQ(viewer.zoomHeight(), 2500);
    EXPECT_EQ(viewer.imageBox().width, 3500);
    EXPECT_EQ(viewer.imageBox().height, 8750);
    EXPECT_EQ(viewer.imageBox().shown, QSize(3500, 8750));
    // The scroll bars still fit the box as it shows.
    EXPECT_EQ(viewer.hScroll().maximum(), 288);
    EXPECT_EQ(viewer.vScroll().maximum(), 826);

    viewer.ZoomStep(0);
    EXPECT_EQ(viewer.zoomFactor(), 1.25f);
    EXPECT_EQ(viewer.imageBox().width, 1250);
    EXPECT_EQ(viewer.imageBox().height, 3125);
}

TEST(PreviewViewer, ZoomStopsAtAQuarterAndAtThreeAndThreeQuarters) {
    PreviewViewer viewer = viewerFor(QSize(800, 600));
    for (int step = 0; step < 3; ++step)
        viewer.ZoomStep(1);
    ASSERT_EQ(viewer.zoomFactor(), 0.25f);
    viewer.ZoomStep(7);
    EXPECT_EQ(viewer.zoomFactor(), 0.25f);
    EXPECT_EQ(viewer.imageBox().width, 200);

    zoomTo(viewer, 3.75f);
    EXPECT_EQ(viewer.imageBox().width, 3000);
    int resets = 0;
    viewer.setPointerReset([&] { ++resets; });
    viewer.ZoomStep(0);
    EXPECT_EQ(viewer.zoomFactor(), 3.75f);
    EXPECT_EQ(viewer.imageBox().width, 3000);
    EXPECT_EQ(resets, 0);
    viewer.SetZoom(0.2f);
    viewer.SetZoom(4.0f);
    EXPECT_EQ(viewer.zoomFactor(), 3.75f);
}

TEST(PreviewViewer, EveryQuarterFromAQuarterUpIsALevel) {
    PreviewViewer viewer = viewerFor(QSize(1000, 2000));
    zoomTo(viewer, 0.25f);
    for (int level = 1; level <= 15; ++level) {
        EXPECT_EQ(viewer.zoomFactor(), 0.25f * level);
        EXPECT_EQ(viewer.imageBox().width, 250 * level);
        viewer.ZoomStep(0);
    }
    EXPECT_EQ(viewer.zoomFactor(), 3.75f);
}

TEST(PreviewViewer, ZoomingStartsAgainFromTheTopLeftWithFittingRanges) {
    PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    viewer.setScrollValue(viewer.hScroll(), 20);
    viewer.setScrollValue(viewer.vScroll(), 30);
    ASSERT_EQ(viewer.imageBox().left, -200);
    ASSERT_EQ(viewer.imageBox().top, -300);
    viewer.ZoomStep(0);
    EXPECT_EQ(viewer.imageBox().left, 0);
    EXPECT_EQ(viewer.imageBox().top, 0);
    EXPECT_EQ(viewer.hScroll().value(), 0);
    EXPECT_EQ(viewer.vScroll().value(), 0);
    EXPECT_EQ(viewer.hScroll().maximum(), 63); // 1250 - 622 = 628
    EXPECT_EQ(viewer.vScroll().maximum(), 76); // 1250 - 495 = 755, 75.5 to the even 76
    viewer.ZoomStep(1);
    viewer.ZoomStep(1); // 750 by 750
    EXPECT_EQ(viewer.hScroll().maximum(), 13);
    EXPECT_EQ(viewer.vScroll().maximum(), 26); // 25.5 to the even 26
    EXPECT_EQ(viewer.hScrollStep(), 10);
}

TEST(PreviewViewer, ScrollValuesMoveTheImageBoxByTheirSteps) {
    PreviewViewer viewer = viewerFor(QSize(700, 1000));
    ASSERT_EQ(viewer.hScrollStep(), 1);
    ASSERT_EQ(viewer.vScrollStep(), 10);
    viewer.setScrollValue(viewer.hScroll(), 78);
    viewer.setScrollValue(viewer.vScroll(), 49);
    EXPECT_EQ(viewer.imageBox().left, -78);
    EXPECT_EQ(viewer.imageBox().top, -490);
}

TEST(PreviewViewer, SettingTheValueAScrollBarAlreadyHasMovesNothing) {
    PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    drag(viewer, -123, -45);
    ASSERT_EQ(viewer.imageBox().left, -123);
    viewer.setScrollValue(viewer.hScroll(), 0);
    viewer.setScrollValue(viewer.vScroll(), 0);
    EXPECT_EQ(viewer.imageBox().left, -123);
    EXPECT_EQ(viewer.imageBox().top, -45);
}

TEST(PreviewViewer, ANarrowImageStaysLeftWhenDraggedRightAndJumpsRightWhenDraggedLeft) {
    PreviewViewer viewer = viewerFor(QSize(300, 200));
    viewer.MouseDown(QPointF(100, 100));
    viewer.MouseMove(QPointF(150, 140), true);
    EXPECT_EQ(viewer.imageBox().left, 0);
    EXPECT_EQ(viewer.imageBox().top, 0);
    viewer.MouseMove(QPointF(90, 95), true);
    EXPECT_EQ(viewer.imageBox().left, 620 - 300);
    EXPECT_EQ(viewer.imageBox().top, 493 - 200);
    // Narrower than the viewport: letting go leaves the scroll bars alone.
    viewer.MouseUp();
    EXPECT_EQ(viewer.imageBox().left, 320);
    EXPECT_EQ(viewer.hScroll().value(), 0);
}

TEST(PreviewViewer, DragRecordsItsStartAndFollowsOnlyWithAButtonDown) {
    PreviewViewer viewer = viewerFor(QSize(2000, 2000));
    viewer.MouseDown(QPointF(400, 300));
    EXPECT_EQ(viewer.dragStartX(), 400.0f);
    EXPECT_EQ(viewer.dragStartY(), 300.0f);
    viewer.MouseMove(QPointF(100, 100), false);
    EXPECT_EQ(viewer.imageBox().left, 0);
    viewer.MouseMove(QPointF(100, 100), true);
    EXPECT_EQ(viewer.imageBox().left, -300);
    EXPECT_EQ(viewer.imageBox().top, -200);
    // The pointer is now at (400, 300) of the moved box: no further movement.
    viewer.MouseMove(QPointF(400, 300), true);
    EXPECT_EQ(viewer.imageBox().left, -300);
    // Beyond the far edge the box stops against the viewport's inner edge.
    viewer.MouseMove(QPointF(-5000, -5000), true);
    EXPECT_EQ(viewer.imageBox().left, 620 - 2000);
    EXPECT_EQ(viewer.imageBox().top, 493 - 2000);
}

TEST(PreviewViewer, DragBoundsUseTheInnerSizeOfALargerViewport) {
    PreviewViewer wide = viewerFor(QSize(2000, 2000), kMaximized);
    drag(wide, -5000, -5000);
    EXPECT_EQ(wide.imageBox().left, 1884 - 2000);
    EXPECT_EQ(wide.imageBox().top, 947 - 2000);
    PreviewViewer narrow = viewerFor(QSize(1000, 600), kMaximized);
    drag(narrow, -10, -10);
    EXPECT_EQ(narrow.imageBox().left, 1884 - 1000);
    EXPECT_EQ(narrow.imageBox().top, 947 - 600);
}

TEST(PreviewViewer, ReleaseInALargerViewportTakesItsOuterSizeForThePercentages) {
    PreviewViewer viewer = viewerFor(QSize(1000, 1000), kOneAndAHalf);
    ASSERT_EQ(viewer.hScrollStep(), 1);        // 1000 - 950 = 50
    ASSERT_EQ(viewer.vScroll().maximum(), 19); // 1000 - 808 = 192
    drag(viewer, -23, -93);
    viewer.MouseUp();
    // 23 / 50 is 46 %, 46 % of 50 is 23; 93 / 192 is 48 %, and 48 % of 19 is 9.12.
    EXPECT_EQ(viewer.hScroll().value(), 23);
    EXPECT_EQ(viewer.imageBox().left, -23);
    EXPECT_EQ(viewer.vScroll().value(), 9);
    EXPECT_EQ(viewer.imageBox().top, -90);
}

TEST(PreviewViewer, ReleaseAgainstTheFarEdgeOfAMaximizedViewport) {
    PreviewViewer viewer = viewerFor(QSize(2000, 2000), kMaximized);
    viewer.setScrollValue(viewer.hScroll(), 3);
    viewer.setScrollValue(viewer.vScroll(), 4);
    drag(viewer, -5000, -5000);
    ASSERT_EQ(viewer.imageBox().left, -116);
    ASSERT_EQ(viewer.imageBox().top, -1053);
    viewer.MouseUp();
    // 116 / (2000 - 1886) is 102 %: the bar keeps its value. 1053 / 1051 rounds to 100 %.
    EXPECT_EQ(viewer.hScroll().value(), 3);
    EXPECT_EQ(viewer.imageBox().left, -116);
    EXPECT_EQ(viewer.vScroll().value(), 105);
    EXPECT_EQ(viewer.imageBox().top, -1050);
}

// A viewer in a viewport of width `from` (height 495), with a picture 300 high, scrolled to a
// value or dragged sideways without letting go, then given a viewport of width `to`.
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
    PreviewViewer viewer = viewerFor(QSize(c.pictureWidth, 300), QSize(c.from, 495));
    if (c.scrollValue != 0)
        viewer.setScrollValue(viewer.hScroll(), qint16(c.scrollValue));
    if (c.dragBy != 0)
        drag(viewer, c.dragBy, 0);
    viewer.setViewportSize(QSize(c.to, 495), QSize(c.to - 2, 493));
    EXPECT_EQ(viewer.viewportSize(), QSize(c.to, 495));
    EXPECT_EQ(viewer.viewportInnerSize(), QSize(c.to - 2, 493));
    EXPECT_EQ(viewer.imageBox().left, c.left);
    EXPECT_EQ(viewer.imageBox().width, c.pictureWidth);
    EXPECT_EQ(viewer.hScroll().enabled(), c.enabled);
    EXPECT_EQ(viewer.hScroll().maximum(), c.maximum);
    EXPECT_EQ(viewer.hScrollStep(), c.step);
    EXPECT_EQ(viewer.hScroll().value(), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, ViewportResize,
    ::testing::Values(
        // Growing: the place is kept while the far edge of the picture stays outside the view.
        ResizeCase{1500, 622, 30, 0, 950, -300, true, 55, 10, 30},
        // ... and the box is pulled in when the far edge would come inside.
        ResizeCase{1500, 622, 80, 0, 1278, -224, true, 22, 10, 22},
        // A picture that now fits goes to the left edge; its bar keeps the old maximum.
        ResizeCase{1500, 622, 80, 0, 1886, 0, false, 88, 0, 0},
        // The step becomes 1: the value counts pixels now, the picture stays.
        ResizeCase{1000, 622, 5, 0, 950, -50, true, 50, 1, 50},
        // Shrinking, the step becomes 10: the nearest value, the picture stays off its step.
        ResizeCase{1000, 950, 37, 0, 622, -37, true, 38, 10, 4},
        // A picture dragged to a place between two steps stays there.
        ResizeCase{2000, 622, 0, -123, 950, -123, true, 105, 10, 12},
        // Dragged against the far edge of the maximized view, then restored.
        ResizeCase{2000, 1886, 0, -2000, 622, -116, true, 138, 10, 12},
        // Fitting at the larger size, scrolling at the laid-out one, from the left edge.
        ResizeCase{1000, 1886, 0, 0, 622, 0, true, 38, 10, 0},
        // A narrow picture dragged against the right edge keeps its place in a wider view
        // and is pulled back against the right edge of a narrower one.
        ResizeCase{300, 622, 0, -10, 950, 320, false, 32767, 0, 0},
        ResizeCase{300, 950, 0, -10, 622, 320, false, 32767, 0, 0}));

TEST(PreviewViewer, MaximizingAndRestoringKeepsThePictureWhereTheViewsAllowIt) {
    PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    viewer.setScrollValue(viewer.hScroll(), 20);
    viewer.setScrollValue(viewer.vScroll(), 30);
    ASSERT_EQ(viewer.imageBox().left, -200);
    ASSERT_EQ(viewer.imageBox().top, -300);

    EXPECT_TRUE(viewer.setViewportSize(kMaximized, innerOf(kMaximized)));
    EXPECT_EQ(viewer.imageBox().left, 0);
    EXPECT_FALSE(viewer.hScroll().enabled());
    EXPECT_EQ(viewer.hScroll().value(), 0);
    // The bottom of the picture against the bottom of the view: 947 - 1000.
    EXPECT_EQ(viewer.imageBox().top, -53);
    EXPECT_EQ(viewer.vScrollStep(), 1);
    EXPECT_EQ(viewer.vScroll().maximum(), 51);
    EXPECT_EQ(viewer.vScroll().value(), 51);

    EXPECT_TRUE(viewer.setViewportSize(kLaidOut, innerOf(kLaidOut)));
    EXPECT_EQ(viewer.imageBox().left, 0);
    EXPECT_TRUE(viewer.hScroll().enabled());
    EXPECT_EQ(viewer.hScroll().maximum(), 38);
    EXPECT_EQ(viewer.hScrollStep(), 10);
    EXPECT_EQ(viewer.imageBox().top, -53);
    EXPECT_EQ(viewer.vScroll().maximum(), 50); // 50.5 to the even 50
    EXPECT_EQ(viewer.vScrollStep(), 10);
    EXPECT_EQ(viewer.vScroll().value(), 5);
    // The next arrow click goes on from the value the bar shows.
    viewer.setScrollValue(viewer.vScroll(), 6);
    EXPECT_EQ(viewer.imageBox().top, -60);
}

TEST(PreviewViewer, GivingTheCurrentViewportSizeChangesNothing) {
    PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    viewer.setScrollValue(viewer.hScroll(), 3);
    drag(viewer, -2000, 0);
    viewer.MouseUp(); // 101 %: the bar keeps 3 and the picture stays at -380
    ASSERT_EQ(viewer.imageBox().left, -380);
    EXPECT_FALSE(viewer.setViewportSize(kLaidOut, innerOf(kLaidOut)));
    EXPECT_EQ(viewer.hScroll().value(), 3);
    EXPECT_EQ(viewer.imageBox().left, -380);
    EXPECT_TRUE(viewer.setViewportSize(kOneAndAHalf, innerOf(kOneAndAHalf)));

    // A larger view that leaves the box and both bars as they were reports no change.
    PreviewViewer small = viewerFor(QSize(300, 200));
    EXPECT_FALSE(small.setViewportSize(kDouble, innerOf(kDouble)));
    EXPECT_EQ(small.viewportSize(), kDouble);
}

TEST(PreviewViewer, ZoomingInAResizedViewportFitsTheBarsToIt) {
    PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    viewer.setViewportSize(kMaximized, innerOf(kMaximized));
    viewer.ZoomStep(0); // 1250 by 1250
    EXPECT_FALSE(viewer.hScroll().enabled());
    EXPECT_EQ(viewer.hScrollStep(), 0);
    EXPECT_TRUE(viewer.vScroll().enabled());
    EXPECT_EQ(viewer.vScroll().maximum(), 30); // 1250 - 949 = 301
    EXPECT_EQ(viewer.vScrollStep(), 10);
    EXPECT_EQ(viewer.imageBox().left, 0);
    EXPECT_EQ(viewer.imageBox().top, 0);
}

TEST(PreviewViewer, ANegativeViewportSizeCountsAsNoneAndTheInnerSizeStaysInside) {
    PreviewViewer viewer = viewerFor(QSize(100, 100));
    viewer.setViewportSize(QSize(-5, 300), QSize(700, 10));
    EXPECT_EQ(viewer.viewportSize(), QSize(0, 300));
    EXPECT_EQ(viewer.viewportInnerSize(), QSize(0, 10));
    EXPECT_TRUE(viewer.hScroll().enabled());
    EXPECT_EQ(viewer.hScroll().maximum(), 100);
    EXPECT_EQ(viewer.hScrollStep(), 1);
    EXPECT_EQ(viewer.imageBox().left, 0);
}

TEST(PreviewViewer, ReleaseAgainstTheFarEdgePassesAHundredPercentAndLeavesTheBar) {
    PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    viewer.setScrollValue(viewer.hScroll(), 3);
    viewer.setScrollValue(viewer.vScroll(), 4);
    drag(viewer, -2000, -2000);
    ASSERT_EQ(viewer.imageBox().left, -380);
    ASSERT_EQ(viewer.imageBox().top, -507);
    viewer.MouseUp();
    // 380 / (1000 - 622) is 101 %, 507 / (1000 - 495) is 100.4 % and rounds to 100.
    EXPECT_EQ(viewer.hScroll().value(), 3);
    EXPECT_EQ(viewer.imageBox().left, -380);
    EXPECT_EQ(viewer.vScroll().value(), 50);
    EXPECT_EQ(viewer.imageBox().top, -500);
}

TEST(PreviewViewer, ReleaseSettlesTheBoxOnWholeSteps) {
    PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    drag(viewer, -123, -253);
    viewer.MouseUp();
    // 123 / 378 is 32.5 %, rounded 33 %, and 33 % of 38 is 12.54; 253 / 505 gives 50 % of 50.
    EXPECT_EQ(viewer.hScroll().value(), 13);
    EXPECT_EQ(viewer.imageBox().left, -130);
    EXPECT_EQ(viewer.vScroll().value(), 25);
    EXPECT_EQ(viewer.imageBox().top, -250);
}

TEST(PreviewViewer, AClickWithoutMovementCanMoveTheImageByOneStep) {
    PreviewViewer viewer = viewerFor(QSize(737, 300)); // d = 115: maximum 12, step 10
    viewer.setScrollValue(viewer.hScroll(), 11);
    ASSERT_EQ(viewer.imageBox().left, -110);
    viewer.MouseDown(QPointF(50, 50));
    viewer.MouseUp();
    // 110 / 115 is 96 %, and 96 % of 12 is 11.52.
    EXPECT_EQ(viewer.hScroll().value(), 12);
    EXPECT_EQ(viewer.imageBox().left, -120);
    viewer.MouseDown(QPointF(50, 50));
    viewer.MouseUp();
    EXPECT_EQ(viewer.hScroll().value(), 12);
    EXPECT_EQ(viewer.imageBox().left, -120);
}

TEST(PreviewViewer, PercentagesBelowZeroOrBeyondTheMaximumChangeNothing) {
    PreviewViewer viewer = viewerFor(QSize(1000, 1000));
    viewer.SetHScrollbarByPercent(viewer.hScroll(), -1);
    viewer.SetHScrollbarByPercent(viewer.hScroll(), 101);
    EXPECT_EQ(viewer.hScroll().value(), 0);
    viewer.SetHScrollbarByPercent(viewer.hScroll(), 100);
    EXPECT_EQ(viewer.hScroll().value(), 38);
    EXPECT_EQ(viewer.imageBox().left, -380);
    viewer.SetVScrollbarByPercent(viewer.vScroll(), 25); // 12.5 to the even 12
    EXPECT_EQ(viewer.vScroll().value(), 12);
    EXPECT_EQ(viewer.imageBox().top, -120);
}

TEST(PreviewViewer, NoPictureGivesAnEmptyBoxAndZoomStillWorks) {
    PreviewViewer viewer = viewerFor(QSize());
    EXPECT_EQ(viewer.baseWidth(), 0);
    EXPECT_EQ(viewer.imageBox().width, 0);
    EXPECT_TRUE(viewer.imageBox().shown.isEmpty());
    EXPECT_FALSE(viewer.hScroll().enabled());
    EXPECT_FALSE(viewer.vScroll().enabled());
    viewer.ZoomStep(0);
    EXPECT_EQ(viewer.zoomFactor(), 1.25f);
    viewer.MouseDown(QPointF(1, 1));
    viewer.MouseMove(QPointF(-40, 9), true);
    viewer.MouseUp();
    EXPECT_EQ(viewer.imageBox().left, 620);
}

TEST(PreviewViewer, ATallerPictureThanSixteenBitsReachScrollsWithoutOverflow) {
    PreviewViewer viewer = viewerFor(QSize(800, 400000));
    // Refused at its own size, the box keeps showing the picture unscaled.
    EXPECT_EQ(viewer.imageBox().height, 400002);
    EXPECT_EQ(viewer.vScroll().maximum(), 32767);
    EXPECT_EQ(viewer.vScrollStep(), 10);
    viewer.setScrollValue(viewer.vScroll(), 32767);
    EXPECT_EQ(viewer.imageBox().top, -327670);
}
