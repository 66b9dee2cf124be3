#pragma once

#include "ui/preview/ScrollBarModel.h"

#include <QPointF>
#include <QSize>

#include <functional>

namespace ui {

// The arithmetic of the preview window's viewer: the zoom factor and the sizes derived from
// it, the scroll bars and their steps, the image box's place in the viewport and the drag.
// All sizes are in pixels. The viewport and the image box each have a one-pixel frame, so an
// image box sized to its picture is the picture's size plus 2 in each direction, and the base
// size taken from it is exactly the picture's size. At every zoom the frame goes round the
// scaled picture, and the scroll bars, the keys and the wheel reach as far as a drag: the
// box's far edge against the viewport's inner edge.
// The viewport has its laid-out size until the window tells it otherwise; every rule reads the
// viewport's current size, so a larger window scrolls, drags and rounds by its own size.
class PreviewViewer {
public:
    static constexpr int kFrame = 1;
    // The laid-out viewport.
    static constexpr int kViewportWidth = 622; // outer size, frame included
    static constexpr int kViewportHeight = 495;
    static constexpr int kViewportInnerWidth = kViewportWidth - 2 * kFrame;
    static constexpr int kViewportInnerHeight = kViewportHeight - 2 * kFrame;
    // Scaled sizes at or above these are not drawn.
    static constexpr int kWidthLimit = 4000;
    static constexpr int kHeightLimit = 9000;
    static constexpr float kZoomStep = 0.25f;
    static constexpr float kSmallestZoom = 0.25f;
    static constexpr float kLargestZoom = 3.75f;
    // How far an arrow key moves the picture; a page is the view's size less one line.
    static constexpr int kLinePixels = 20;

    // The image box: its outer rectangle within the viewport's inner area, and the size at
    // which the picture's top-left base-size region is drawn at its inner top-left corner
    // (empty when nothing is drawn).
    struct ImageBox {
        int left = 0;
        int top = 0;
        int width = 2 * kFrame;
        int height = 2 * kFrame;
        QSize shown;
    };

    // A new picture of the given natural size (empty for none): the image box sizes itself to
    // it and shows it unscaled. Its place in the viewport stays as it was.
    void setPicture(QSize naturalSize);
    // The viewer's initialisation for the picture the image box holds: zoom 1.0 from the
    // top-left corner.
    void initialise();

    // The viewport's outer size (frame included) and inner size (inside its frame), as the
    // window lays them out; negative sizes count as 0, the inner size is at most the outer.
    // The image box keeps its place, so the part of the picture at the top-left of the view
    // stays there, unless no drag could leave it there at the new size: then it goes to the
    // nearest place a drag could. The scroll bars are fitted to the new size as a zoom fits
    // them, but each value becomes the one nearest the box's place, within the new maximum,
    // and the box does not move to it. A bar whose box now fits is disabled at value 0, its
    // maximum left as it was. Returns whether the box or a bar changed; the current size
    // changes nothing. The window then shows imageBox() and the bars as after any operation.
    bool setViewportSize(QSize outer, QSize inner);
    QSize viewportSize() const { return m_viewport; }
    QSize viewportInnerSize() const { return m_viewportInner; }

    // RenderZoom: scales the image box to the zoom factor, unless the scaled size reaches the
    // limits; then the box keeps what it shows and the factor goes back to 1.0. Returns whether it
    // drew.
    bool renderZoom();
    // SetupScrollbars: puts the image box at the top-left corner and fits the scroll bars to its
    // size: a bar scrolls when the box passes the viewport's inner size, by 1 pixel a unit when it
    // passes it by up to 100 pixels, else by 10, with as many units as reach its far edge.
    void setupScrollbars();
    // ZoomStep: 0 zooms in by a quarter, any other value out.
    void zoomStep(int direction);
    // SetZoom: accepted from 0.25 to 3.75; any other factor is ignored.
    void setZoom(float factor);

    // Gives one of this viewer's scroll bars a value; the image box follows when it changes.
    void setScrollValue(ScrollBarModel& bar, qint16 value);
    // SetHScrollbarByPercent and SetVScrollbarByPercent: put one of this viewer's scroll bars at a
    // percentage of its maximum; a negative percentage, or one that would pass the maximum, changes
    // nothing.
    void setHScrollbarByPercent(ScrollBarModel& hScrollbar, qint16 percent);
    void setVScrollbarByPercent(ScrollBarModel& vScrollbar, qint16 percent);

    // Moving through the picture from the keyboard and the wheel, through a scroll bar: by
    // pixels (at least one unit of the bar, more is further into the picture), lines, pages
    // of the viewport's inner size, or to either end. The box goes to where the bar's new
    // value puts it; a disabled bar moves nothing.
    void scrollBy(ScrollBarModel& bar, int pixels);
    void scrollLines(ScrollBarModel& bar, int lines);
    void scrollPages(ScrollBarModel& bar, int pages);
    void scrollToStart(ScrollBarModel& bar);
    void scrollToEnd(ScrollBarModel& bar);
    // The wheel turned by this many pixels: they add up until they make a unit of the bar.
    void wheel(ScrollBarModel& bar, int pixels);
    // Zoom 1.0, as a zoom step draws it; returns false, changing nothing, when the picture
    // already shows at its own size.
    bool zoomToActualSize();

    // Mouse on the image box, positions in its inner drawing area.
    void mouseDown(QPointF position);
    void mouseMove(QPointF position, bool anyButtonDown);
    void mouseUp();

    // Called when a zoom is drawn: the window's pointer goes back to the default one.
    void setPointerReset(std::function<void()> reset);

    float zoomFactor() const { return m_zoomFactor; }
    // The factor the box shows the picture at: the zoom factor, except after a refused step,
    // which puts the factor back to 1.0 and leaves the last drawing.
    float shownZoomFactor() const { return m_shownFactor; }
    int baseWidth() const { return m_baseWidth; }
    int baseHeight() const { return m_baseHeight; }
    int zoomWidth() const { return m_zoomWidth; }
    int zoomHeight() const { return m_zoomHeight; }
    qint16 hScrollStep() const { return m_hScrollStep; }
    qint16 vScrollStep() const { return m_vScrollStep; }
    float dragStartX() const { return m_dragStartX; }
    float dragStartY() const { return m_dragStartY; }
    const ImageBox& imageBox() const { return m_box; }
    ScrollBarModel& hScroll() { return m_hScroll; }
    ScrollBarModel& vScroll() { return m_vScroll; }
    const ScrollBarModel& hScroll() const { return m_hScroll; }
    const ScrollBarModel& vScroll() const { return m_vScroll; }

private:
    void takeBaseFromSource();
    void setupScrollbar(ScrollBarModel& bar, int boxSize, int viewportInnerSize, qint16& step);
    bool keepPlaceAfterResize(ScrollBarModel& bar, qint16& step, int& position, int boxSize,
                              int viewportInnerSize);
    void setByPercent(ScrollBarModel& bar, qint16 percent);
    void follow(const ScrollBarModel& bar);
    // The value, within the bar's range, and the box at the place it gives, even when the bar
    // had that value already.
    void moveTo(ScrollBarModel& bar, qint16 value);
    qint16 percentOf(int position, int boxSize, int viewportInnerSize) const;

    ImageBox m_box;
    QSize m_viewport{kViewportWidth, kViewportHeight};
    QSize m_viewportInner{kViewportInnerWidth, kViewportInnerHeight};
    // The unscaled copy every zoom level is drawn from: its size is the image box's outer
    // size when the picture was given.
    QSize m_sourceSize{2 * kFrame, 2 * kFrame};
    float m_zoomFactor = 1.0f;
    float m_shownFactor = 1.0f;
    int m_hWheelPixels = 0;
    int m_vWheelPixels = 0;
    int m_baseWidth = 0;
    int m_baseHeight = 0;
    int m_zoomWidth = 0;
    int m_zoomHeight = 0;
    qint16 m_hScrollStep = 0;
    qint16 m_vScrollStep = 0;
    float m_dragStartX = 0;
    float m_dragStartY = 0;
    ScrollBarModel m_hScroll;
    ScrollBarModel m_vScroll;
    std::function<void()> m_pointerReset;
};

} // namespace ui
