/*
 * Works out the size and place of the image box within the viewport and keeps two scroll bar
 * models in step with it. A zoom first sizes the box and then fits the bars to it, starting again
 * at the top-left corner. A drag moves the box directly, and its end is passed back to the bars as
 * a percentage. A picture has to be set before Initialise, which takes the box as the source for
 * later zooms.
 */
#include "ui/PreviewViewer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// To the nearest whole number, halves to the even one (10.5 gives 10, 11.5 gives 12).
double roundHalfEven(double x) {
    const double below = std::floor(x);
    const double fraction = x - below;
    if (fraction > 0.5)
        return below + 1;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

// Values out of range stop at the limit instead of wrapping: 40000 becomes 32767. A fraction is
// cut off, so callers round first.
qint16 toInt16(double x) {
    constexpr double largest = std::numeric_limits<qint16>::max();
    constexpr double smallest = std::numeric_limits<qint16>::min();
    return qint16(x > largest ? largest : x < smallest ? smallest : x);
}

// How a scroll bar fits an image box against the viewport's outer size in one direction.
struct ScrollFit {
    bool scrolls = false;
    qint16 step = 0;
    qint16 maximum = 0;
};

ScrollFit scrollFit(int boxSize, int viewportSize) {
    if (boxSize <= viewportSize)
        return {};
    const int d = boxSize - viewportSize;
    // A scroll bar holds 16 bits; a taller picture scrolls as far as that reaches and the
    // rest by dragging.
    if (d <= 100)
        return {true, 1, toInt16(d)};
    // A box 1234 pixels larger than the viewport gets a maximum of 123, so the end of the bar
    // stands for 1230 pixels.
    return {true, 10, toInt16(roundHalfEven(d / 10.0))};
}

// A dragged box stops at the near edge and at its far edge against the viewport's inner edge.
void clampDrag(float& position, int boxSize, int viewportInnerSize) {
    // A box of 500 in an inner viewport of 300 can be dragged between -200 and 0.
    if (position > 0)
        position = 0;
    else if (float(viewportInnerSize - boxSize) > position)
        position = float(viewportInnerSize - boxSize);
}

} // namespace

void PreviewViewer::setPicture(QSize naturalSize) {
    // An invalid size counts as 0 by 0, which leaves a box of nothing but the frame.
    const QSize size = naturalSize.isValid() ? naturalSize : QSize(0, 0);
    m_box.width = size.width() + 2 * kFrame;
    m_box.height = size.height() + 2 * kFrame;
    m_box.shown = size;
}

void PreviewViewer::Initialise() {
    // Read before RenderZoom writes the zoomed size into the same box; a second call without a new
    // picture would take the zoomed box as its source.
    m_sourceSize = QSize(m_box.width, m_box.height);
    m_zoomFactor = 1.0f;
    takeBaseFromSource();
    m_zoomWidth = m_baseWidth;
    m_zoomHeight = m_baseHeight;
    RenderZoom();
    SetupScrollbars();
}

void PreviewViewer::takeBaseFromSource() {
    // The zoom source has no frame: its inner size is its outer size.
    m_baseWidth = m_sourceSize.width() - 2;
    m_baseHeight = m_sourceSize.height() - 2;
}

bool PreviewViewer::RenderZoom() {
    // Sizes are rounded down: a base of 333 at 1.5 gives 499. The box changes only if both sizes
    // stay below their limits; otherwise the factor returns to 1 and the result is false.
    m_zoomWidth = int(std::floor(double(m_zoomFactor) * m_baseWidth));
    m_zoomHeight = int(std::floor(double(m_zoomFactor) * m_baseHeight));
    if (m_zoomWidth < kWidthLimit && m_zoomHeight < kHeightLimit) {
        m_box.width = m_zoomWidth;
        m_box.height = m_zoomHeight;
        m_box.shown = QSize(m_zoomWidth, m_zoomHeight);
        if (m_pointerReset)
            m_pointerReset();
        setScrollValue(m_hScroll, 0);
        setScrollValue(m_vScroll, 0);
        return true;
    }
    m_zoomFactor = 1.0f;
    takeBaseFromSource();
    m_zoomWidth = m_baseWidth;
    m_zoomHeight = m_baseHeight;
    return false;
}

void PreviewViewer::SetupScrollbars() {
    // The corner is set directly because a disabled bar moves nothing, and setScrollValue moves
    // the box only when the bar's setValue returns true.
    m_box.left = 0;
    m_box.top = 0;
    setupScrollbar(m_hScroll, m_box.width, m_viewport.width(), m_hScrollStep);
    setupScrollbar(m_vScroll, m_box.height, m_viewport.height(), m_vScrollStep);
}

void PreviewViewer::setupScrollbar(ScrollBarModel& bar, int boxSize, int viewportSize,
                                   qint16& step) {
    const ScrollFit fit = scrollFit(boxSize, viewportSize);
    if (!fit.scrolls) {
        bar.setEnabled(false);
        step = 0;
        return;
    }
    bar.setEnabled(true);
    if (bar.setMaximum(fit.maximum))
        follow(bar);
    step = fit.step;
    setScrollValue(bar, 0);
}

bool PreviewViewer::setViewportSize(QSize outer, QSize inner) {
    // Negative sizes become 0, and the inner size can't exceed the outer one.
    outer = outer.expandedTo(QSize(0, 0));
    inner = inner.expandedTo(QSize(0, 0)).boundedTo(outer);
    if (outer == m_viewport && inner == m_viewportInner)
        return false;
    m_viewport = outer;
    m_viewportInner = inner;
    // Both results are stored before they are combined, so a change in the horizontal direction
    // can't skip the vertical one.
    const bool h = keepPlaceAfterResize(m_hScroll, m_hScrollStep, m_box.left, m_box.width,
                                        outer.width(), inner.width());
    const bool v = keepPlaceAfterResize(m_vScroll, m_vScrollStep, m_box.top, m_box.height,
                                        outer.height(), inner.height());
    return h || v;
}

bool PreviewViewer::keepPlaceAfterResize(ScrollBarModel& bar, qint16& step, int& position,
                                         int boxSize, int viewportSize, int viewportInnerSize) {
    const ScrollBarModel barBefore = bar;
    const qint16 stepBefore = step;
    const int positionBefore = position;

    // The places a drag can leave the box: from its far edge against the inner edge of the
    // viewport to the near edge, or, for a box narrower than that, between the two edges.
    const int farEdge = viewportInnerSize - boxSize;
    position = std::clamp(position, std::min(0, farEdge), std::max(0, farEdge));

    const ScrollFit fit = scrollFit(boxSize, viewportSize);
    if (!fit.scrolls) {
        // As after a zoom: a box that fits sits at the start of a disabled bar.
        bar.setEnabled(false);
        bar.setValue(0);
        step = 0;
    } else {
        bar.setEnabled(true);
        bar.setMaximum(fit.maximum);
        step = fit.step;
        // The bar takes the value nearest to the box, and the box itself isn't snapped to it: at
        // -347 with a step of 10 the bar shows 35 and the box stays at -347.
        const qint16 nearest = toInt16(roundHalfEven(-double(position) / step));
        // The inner viewport can be smaller than the outer one, so a box dragged to its far edge
        // may lie beyond the bar's maximum.
        bar.setValue(std::min(nearest, bar.maximum()));
    }
    return position != positionBefore || step != stepBefore ||
           bar.enabled() != barBefore.enabled() || bar.maximum() != barBefore.maximum() ||
           bar.value() != barBefore.value();
}

void PreviewViewer::ZoomStep(int direction) {
    // Zero enlarges; any other direction shrinks.
    const float factor = direction == 0 ? m_zoomFactor + kZoomStep : m_zoomFactor - kZoomStep;
    SetZoom(factor);
}

void PreviewViewer::SetZoom(float factor) {
    // A factor out of range is ignored, not cut to the limit, so the current zoom and scroll place
    // stay.
    if (factor < kSmallestZoom || factor > kLargestZoom)
        return;
    m_zoomFactor = factor;
    RenderZoom();
    SetupScrollbars();
}

void PreviewViewer::setScrollValue(ScrollBarModel& bar, qint16 value) {
    if (bar.setValue(value))
        follow(bar);
}

// The bar is recognised by its address, so it must be one of the two members; a copy would move
// nothing.
void PreviewViewer::follow(const ScrollBarModel& bar) {
    // Worked in 32 bits: steps of 10 over a full 16-bit range pass what 16 bits hold.
    if (&bar == &m_hScroll)
        m_box.left = -(int(m_hScrollStep) * bar.value());
    else if (&bar == &m_vScroll)
        m_box.top = -(int(m_vScrollStep) * bar.value());
}

void PreviewViewer::SetHScrollbarByPercent(ScrollBarModel& hScrollbar, qint16 percent) {
    setByPercent(hScrollbar, percent);
}

void PreviewViewer::SetVScrollbarByPercent(ScrollBarModel& vScrollbar, qint16 percent) {
    setByPercent(vScrollbar, percent);
}

void PreviewViewer::setByPercent(ScrollBarModel& bar, qint16 percent) {
    if (percent < 0)
        return;
    // Half of a maximum of 123 is 61.5, which rounds to 62. A negative percentage, or one that
    // leads past the maximum, leaves the bar alone.
    const double v = percent / 100.0 * bar.maximum();
    if (v > bar.maximum())
        return;
    setScrollValue(bar, toInt16(roundHalfEven(v)));
}

void PreviewViewer::MouseDown(QPointF position) {
    m_dragStartX = float(position.x());
    m_dragStartY = float(position.y());
}

void PreviewViewer::MouseMove(QPointF position, bool anyButtonDown) {
    if (!anyButtonDown)
        return;
    // With the box at -50, a press at 120 and the pointer now at 100, the box goes to -70. The
    // start point is not updated during the drag, which suits positions measured within the moving
    // box.
    float left = float(m_box.left) - m_dragStartX + float(position.x());
    clampDrag(left, m_box.width, m_viewportInner.width());
    float top = float(m_box.top) - m_dragStartY + float(position.y());
    clampDrag(top, m_box.height, m_viewportInner.height());
    m_box.left = int(std::lround(left));
    m_box.top = int(std::lround(top));
}

void PreviewViewer::MouseUp() {
    const int width = m_viewport.width();
    const int height = m_viewport.height();
    // The size check also keeps the divisor in percentOf above zero.
    if (m_box.width > width)
        SetHScrollbarByPercent(m_hScroll, percentOf(m_box.left, m_box.width, width));
    if (m_box.height > height)
        SetVScrollbarByPercent(m_vScroll, percentOf(m_box.top, m_box.height, height));
}

qint16 PreviewViewer::percentOf(int position, int boxSize, int viewportSize) const {
    // A box of 1534 at -347 in a viewport of 300 gives 347 / 1234, or 28 percent. On a bar with a
    // maximum of 123 that becomes 34, and with a step of 10 follow would put the box at -340.
    return toInt16(roundHalfEven(std::abs(double(position)) / (boxSize - viewportSize) * 100));
}

void PreviewViewer::setPointerReset(std::function<void()> reset) {
    m_pointerReset = std::move(reset);
}
