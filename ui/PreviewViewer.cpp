#include "ui/PreviewViewer.h"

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

qint16 toInt16(double x) {
    constexpr double largest = std::numeric_limits<qint16>::max();
    constexpr double smallest = std::numeric_limits<qint16>::min();
    return qint16(x > largest ? largest : x < smallest ? smallest : x);
}

} // namespace

void PreviewViewer::setPicture(QSize naturalSize) {
    const QSize size = naturalSize.isValid() ? naturalSize : QSize(0, 0);
    m_box.width = size.width() + 2 * kFrame;
    m_box.height = size.height() + 2 * kFrame;
    m_box.shown = size;
}

void PreviewViewer::Initialise() {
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
    m_box.left = 0;
    m_box.top = 0;
    setupScrollbar(m_hScroll, m_box.width, kViewportWidth, m_hScrollStep);
    setupScrollbar(m_vScroll, m_box.height, kViewportHeight, m_vScrollStep);
}

void PreviewViewer::setupScrollbar(ScrollBarModel& bar, int boxSize, int viewportSize,
                                   qint16& step) {
    if (boxSize <= viewportSize) {
        bar.setEnabled(false);
        step = 0;
        return;
    }
    const int d = boxSize - viewportSize;
    bar.setEnabled(true);
    if (d <= 100) {
        setMaximum(bar, d);
        step = 1;
    } else {
        setMaximum(bar, d / 10.0);
        step = 10;
    }
    setScrollValue(bar, 0);
}

void PreviewViewer::setMaximum(ScrollBarModel& bar, double maximum) {
    // A scroll bar holds 16 bits; a taller picture scrolls as far as that reaches and the
    // rest by dragging.
    if (bar.setMaximum(toInt16(roundHalfEven(maximum))))
        follow(bar);
}

void PreviewViewer::ZoomStep(int direction) {
    const float factor = direction == 0 ? m_zoomFactor + kZoomStep : m_zoomFactor - kZoomStep;
    SetZoom(factor);
}

void PreviewViewer::SetZoom(float factor) {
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
    float left = float(m_box.left) - m_dragStartX + float(position.x());
    if (left > 0)
        left = 0;
    else if (float(kViewportInnerWidth - m_box.width) > left)
        left = float(kViewportInnerWidth - m_box.width);
    float top = float(m_box.top) - m_dragStartY + float(position.y());
    if (top > 0)
        top = 0;
    else if (float(kViewportInnerHeight - m_box.height) > top)
        top = float(kViewportInnerHeight - m_box.height);
    m_box.left = int(std::lround(left));
    m_box.top = int(std::lround(top));
}

void PreviewViewer::MouseUp() {
    if (m_box.width > kViewportWidth)
        SetHScrollbarByPercent(m_hScroll, percentOf(m_box.left, m_box.width, kViewportWidth));
    if (m_box.height > kViewportHeight)
        SetVScrollbarByPercent(m_vScroll, percentOf(m_box.top, m_box.height, kViewportHeight));
}

qint16 PreviewViewer::percentOf(int position, int boxSize, int viewportSize) const {
    return toInt16(roundHalfEven(std::abs(double(position)) / (boxSize - viewportSize) * 100));
}

void PreviewViewer::setPointerReset(std::function<void()> reset) {
    m_pointerReset = std::move(reset);
}
