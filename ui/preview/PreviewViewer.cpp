#include "ui/preview/PreviewViewer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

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

// The bar's range reaches the place where the box's far edge meets the viewport's inner edge,
// as a drag does. In steps of 10 the last one stops there, so the range is never short of it.
ScrollFit scrollFit(int boxSize, int viewportInnerSize) {
    if (boxSize <= viewportInnerSize)
        return {};
    const int d = boxSize - viewportInnerSize;
    // A scroll bar holds 16 bits; a taller picture scrolls as far as that reaches and the
    // rest by dragging.
    if (d <= 100)
        return {true, 1, toInt16(d)};
    return {true, 10, toInt16(std::ceil(d / 10.0))};
}

// A dragged box stops at the near edge and at its far edge against the viewport's inner edge.
void clampDrag(float& position, int boxSize, int viewportInnerSize) {
    if (position > 0)
        position = 0;
    else if (float(viewportInnerSize - boxSize) > position)
        position = float(viewportInnerSize - boxSize);
}

} // namespace

void PreviewViewer::setPicture(QSize naturalSize) {
    const QSize size = naturalSize.isValid() ? naturalSize : QSize(0, 0);
    m_box.width = size.width() + 2 * kFrame;
    m_box.height = size.height() + 2 * kFrame;
    m_box.shown = size;
}

void PreviewViewer::initialise() {
    m_sourceSize = QSize(m_box.width, m_box.height);
    m_zoomFactor = 1.0f;
    m_shownFactor = 1.0f;
    takeBaseFromSource();
    m_zoomWidth = m_baseWidth;
    m_zoomHeight = m_baseHeight;
    renderZoom();
    setupScrollbars();
}

void PreviewViewer::takeBaseFromSource() {
    // The zoom source has no frame: its inner size is its outer size.
    m_baseWidth = m_sourceSize.width() - 2;
    m_baseHeight = m_sourceSize.height() - 2;
}

bool PreviewViewer::renderZoom() {
    m_zoomWidth = int(std::floor(double(m_zoomFactor) * m_baseWidth));
    m_zoomHeight = int(std::floor(double(m_zoomFactor) * m_baseHeight));
    if (m_zoomWidth < kWidthLimit && m_zoomHeight < kHeightLimit) {
        // The frame goes round the scaled picture, so that none of it is hidden under it;
        // with nothing to show there is nothing to frame.
        m_box.shown = QSize(m_zoomWidth, m_zoomHeight);
        const int frame = m_box.shown.isEmpty() ? 0 : 2 * kFrame;
        m_box.width = m_zoomWidth + frame;
        m_box.height = m_zoomHeight + frame;
        m_shownFactor = m_zoomFactor;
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

void PreviewViewer::setupScrollbars() {
    m_box.left = 0;
    m_box.top = 0;
    m_hWheelPixels = 0;
    m_vWheelPixels = 0;
    setupScrollbar(m_hScroll, m_box.width, m_viewportInner.width(), m_hScrollStep);
    setupScrollbar(m_vScroll, m_box.height, m_viewportInner.height(), m_vScrollStep);
}

void PreviewViewer::setupScrollbar(ScrollBarModel& bar, int boxSize, int viewportInnerSize,
                                   qint16& step) {
    const ScrollFit fit = scrollFit(boxSize, viewportInnerSize);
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
    outer = outer.expandedTo(QSize(0, 0));
    inner = inner.expandedTo(QSize(0, 0)).boundedTo(outer);
    if (outer == m_viewport && inner == m_viewportInner)
        return false;
    m_viewport = outer;
    m_viewportInner = inner;
    const bool h =
        keepPlaceAfterResize(m_hScroll, m_hScrollStep, m_box.left, m_box.width, inner.width());
    const bool v =
        keepPlaceAfterResize(m_vScroll, m_vScrollStep, m_box.top, m_box.height, inner.height());
    return h || v;
}

bool PreviewViewer::keepPlaceAfterResize(ScrollBarModel& bar, qint16& step, int& position,
                                         int boxSize, int viewportInnerSize) {
    const ScrollBarModel barBefore = bar;
    const qint16 stepBefore = step;
    const int positionBefore = position;

    // The places a drag can leave the box: from its far edge against the inner edge of the
    // viewport to the near edge, or, for a box narrower than that, between the two edges.
    const int farEdge = viewportInnerSize - boxSize;
    position = std::clamp(position, std::min(0, farEdge), std::max(0, farEdge));

    const ScrollFit fit = scrollFit(boxSize, viewportInnerSize);
    if (!fit.scrolls) {
        // As after a zoom: a box that fits sits at the start of a disabled bar.
        bar.setEnabled(false);
        bar.setValue(0);
        step = 0;
    } else {
        bar.setEnabled(true);
        bar.setMaximum(fit.maximum);
        step = fit.step;
        const qint16 nearest = toInt16(roundHalfEven(-double(position) / step));
        bar.setValue(std::min(nearest, bar.maximum()));
    }
    return position != positionBefore || step != stepBefore ||
           bar.enabled() != barBefore.enabled() || bar.maximum() != barBefore.maximum() ||
           bar.value() != barBefore.value();
}

void PreviewViewer::zoomStep(int direction) {
    const float factor = direction == 0 ? m_zoomFactor + kZoomStep : m_zoomFactor - kZoomStep;
    setZoom(factor);
}

void PreviewViewer::setZoom(float factor) {
    if (factor < kSmallestZoom || factor > kLargestZoom)
        return;
    m_zoomFactor = factor;
    renderZoom();
    setupScrollbars();
}

void PreviewViewer::setScrollValue(ScrollBarModel& bar, qint16 value) {
    if (bar.setValue(value))
        follow(bar);
}

void PreviewViewer::follow(const ScrollBarModel& bar) {
    // Worked in 32 bits: steps of 10 over a full 16-bit range pass what 16 bits hold. The
    // last step ends with the box's far edge against the viewport's inner edge.
    const auto place = [&bar](qint16 step, int boxSize, int viewportInnerSize) {
        return -std::min(int(step) * bar.value(), std::max(0, boxSize - viewportInnerSize));
    };
    if (&bar == &m_hScroll)
        m_box.left = place(m_hScrollStep, m_box.width, m_viewportInner.width());
    else if (&bar == &m_vScroll)
        m_box.top = place(m_vScrollStep, m_box.height, m_viewportInner.height());
}

void PreviewViewer::moveTo(ScrollBarModel& bar, qint16 value) {
    bar.setValue(std::clamp<qint16>(value, 0, bar.maximum()));
    follow(bar);
}

void PreviewViewer::scrollBy(ScrollBarModel& bar, int pixels) {
    const qint16 step = &bar == &m_hScroll ? m_hScrollStep : m_vScrollStep;
    if (step == 0 || !bar.enabled() || pixels == 0)
        return;
    // At least one step, so that a short move on a coarse bar still moves.
    const int steps = pixels > 0 ? std::max(1, pixels / step) : std::min(-1, pixels / step);
    moveTo(bar, toInt16(double(bar.value()) + steps));
}

void PreviewViewer::scrollLines(ScrollBarModel& bar, int lines) {
    scrollBy(bar, lines * kLinePixels);
}

void PreviewViewer::scrollPages(ScrollBarModel& bar, int pages) {
    const int extent = &bar == &m_hScroll ? m_viewportInner.width() : m_viewportInner.height();
    scrollBy(bar, pages * std::max(kLinePixels, extent - kLinePixels));
}

void PreviewViewer::scrollToStart(ScrollBarModel& bar) {
    if (bar.enabled())
        moveTo(bar, 0);
}

void PreviewViewer::scrollToEnd(ScrollBarModel& bar) {
    if (bar.enabled())
        moveTo(bar, bar.maximum());
}

void PreviewViewer::wheel(ScrollBarModel& bar, int pixels) {
    int& pending = &bar == &m_hScroll ? m_hWheelPixels : m_vWheelPixels;
    const qint16 step = &bar == &m_hScroll ? m_hScrollStep : m_vScrollStep;
    if (step == 0 || !bar.enabled()) {
        pending = 0;
        return;
    }
    // A fine wheel turns by less than a step at a time; the turns add up until they make one.
    pending += pixels;
    const int steps = pending / step;
    if (steps == 0)
        return;
    pending -= steps * step;
    moveTo(bar, toInt16(double(bar.value()) + steps));
}

bool PreviewViewer::zoomToActualSize() {
    if (m_shownFactor == 1.0f && m_zoomFactor == 1.0f)
        return false;
    setZoom(1.0f);
    return true;
}

void PreviewViewer::setHScrollbarByPercent(ScrollBarModel& hScrollbar, qint16 percent) {
    setByPercent(hScrollbar, percent);
}

void PreviewViewer::setVScrollbarByPercent(ScrollBarModel& vScrollbar, qint16 percent) {
    setByPercent(vScrollbar, percent);
}

void PreviewViewer::setByPercent(ScrollBarModel& bar, qint16 percent) {
    if (percent < 0)
        return;
    const double v = percent / 100.0 * bar.maximum();
    if (v > bar.maximum())
        return;
    setScrollValue(bar, toInt16(roundHalfEven(v)));
}

void PreviewViewer::mouseDown(QPointF position) {
    m_dragStartX = float(position.x());
    m_dragStartY = float(position.y());
}

void PreviewViewer::mouseMove(QPointF position, bool anyButtonDown) {
    if (!anyButtonDown)
        return;
    float left = float(m_box.left) - m_dragStartX + float(position.x());
    clampDrag(left, m_box.width, m_viewportInner.width());
    float top = float(m_box.top) - m_dragStartY + float(position.y());
    clampDrag(top, m_box.height, m_viewportInner.height());
    m_box.left = int(std::lround(left));
    m_box.top = int(std::lround(top));
}

// The percentages are of the range the bars reach, so a box dropped against the far edge is
// at 100 % and its bar at the end.
void PreviewViewer::mouseUp() {
    const int width = m_viewportInner.width();
    const int height = m_viewportInner.height();
    if (m_box.width > width)
        setHScrollbarByPercent(m_hScroll, percentOf(m_box.left, m_box.width, width));
    if (m_box.height > height)
        setVScrollbarByPercent(m_vScroll, percentOf(m_box.top, m_box.height, height));
}

qint16 PreviewViewer::percentOf(int position, int boxSize, int viewportInnerSize) const {
    return toInt16(
        roundHalfEven(std::abs(double(position)) / (boxSize - viewportInnerSize) * 100));
}

void PreviewViewer::setPointerReset(std::function<void()> reset) {
    m_pointerReset = std::move(reset);
}

} // namespace ui
