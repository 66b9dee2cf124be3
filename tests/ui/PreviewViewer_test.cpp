#include "ui/PreviewViewer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A viewer initialised for a picture of the given natural size.
PreviewViewer viewerFor(QSize picture) {
    PreviewViewer viewer;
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
};

class ScrollbarSetup : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollbarSetup, HorizontalAgainst622) {
    const ScrollCase c = GetParam();
    const PreviewViewer viewer = viewerFor(QSize(622 + c.d, 300));
    ASSERT_EQ(viewer.imageBox().width, 622 + c.d);
    EXPECT_EQ(viewer.hScroll().enabled(), c.enabled);
    EXPECT_EQ(viewer.hScroll().maximum(), c.maximum);
    EXPECT_EQ(viewer.hScrollStep(), c.step);
    EXPECT_EQ(viewer.hScroll().value(), 0);
    EXPECT_FALSE(viewer.vScroll().enabled());
    EXPECT_EQ(viewer.vScrollStep(), 0);
}

TEST_P(ScrollbarSetup, VerticalAgainst495) {
    const ScrollCase c = GetParam();
    const PreviewViewer viewer = viewerFor(QSize(300, 495 + c.d));
    ASSERT_EQ(viewer.imageBox().height, 495 + c.d);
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
