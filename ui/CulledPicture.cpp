/*
 * Turns a QPicture into a list of drawing steps and redraws just those that touch a given area.
 * The constructor plays the picture once into Device, whose engine, Recorder, stores each step
 * with its bounds in the recording's coordinates. Pens, transforms and clips are kept in separate
 * lists; a step refers to its state by index and the state to its clip, so unchanged settings are
 * stored once. paint walks the steps in recorded order, which preserves what covers what, and
 * applies a state only when it differs from the last one.
 */
#include "ui/CulledPicture.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QScreen>
#include <QTextItem>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace {

// Pens, antialiasing and font overhangs reach a little beyond the geometry.
constexpr qreal kDeviceMargin = 2;

// Falls back to 96 when there is no primary screen.
int screenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

// Joins several lambdas into one object with all their call operators, so that std::visit picks
// the one for the type held. An alternative of Drawing without a lambda fails to compile.
template <typename... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// Receives the steps of a recording as it is played and keeps each with its bounds.
class CulledPicture::Recorder : public QPaintEngine {
public:
    explicit Recorder(CulledPicture& target) : QPaintEngine(AllFeatures), m_target(target) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    // Copies just the settings flagged as changed; the others keep their earlier values in
    // m_state. Nothing goes into the picture's lists here, since add does that once a step needs
    // it.
    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags flags = state.state();
        // The clip arrives under the transform that is current with it.
        if (flags & DirtyTransform)
            m_state.transform = state.transform();
        if (flags & DirtyPen)
            m_state.pen = state.pen();
        if (flags & DirtyBrush)
            m_state.brush = state.brush();
        if (flags & DirtyBrushOrigin)
            m_state.brushOrigin = state.brushOrigin();
        if (flags & DirtyFont)
            m_state.font = state.font();
        if (flags & DirtyBackground)
            m_state.background = state.backgroundBrush();
        if (flags & DirtyBackgroundMode)
            m_state.backgroundMode = state.backgroundMode();
        if (flags & DirtyHints)
            m_state.hints = state.renderHints();
        if (flags & DirtyCompositionMode)
            m_state.composition = state.compositionMode();
        if (flags & DirtyOpacity)
            m_state.opacity = state.opacity();
        // The flag is handled before a new region or path, because combineClip looks at whether a
        // clip is enabled.
        if (flags & DirtyClipEnabled)
            setClipEnabled(state.isClipEnabled());
        if (flags & DirtyClipRegion) {
            QPainterPath path;
            path.addRegion(state.clipRegion());
            combineClip(path, state.clipOperation());
        }
        if (flags & DirtyClipPath)
            combineClip(state.clipPath(), state.clipOperation());
        m_stateChanged = true;
    }

    void drawRects(const QRectF* rects, int count) override {
        Rects step{QVector<QRectF>(rects, rects + count)};
        QRectF bounds;
        // Normalised because a rectangle may have a negative size: x 10 with width -4 covers 6 to
        // 10.
        for (const QRectF& r : step.rects)
            bounds |= r.normalized();
        add(bounds, true, std::move(step));
    }
    void drawLines(const QLineF* lines, int count) override {
        Lines step{QVector<QLineF>(lines, lines + count)};
        QRectF bounds;
        // The extra 0.001 keeps a line of zero length from giving a null rectangle, which a union
        // ignores. A dot at (5, 5) would otherwise add nothing to the bounds.
        for (const QLineF& line : step.lines)
            bounds |= QRectF(line.p1(), line.p2()).normalized().adjusted(0, 0, 0.001, 0.001);
        add(bounds, true, std::move(step));
    }
    void drawPoints(const QPointF* points, int count) override {
        Points step{QVector<QPointF>(points, points + count)};
        // A single point has bounds of no size; the margin in add makes them 4 by 4, so they are
        // not dropped as empty.
        const QRectF bounds = QPolygonF(step.points).boundingRect();
        add(bounds, true, std::move(step));
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        Polygon step{QPolygonF(QVector<QPointF>(points, points + count)), int(mode)};
        const QRectF bounds = step.points.boundingRect();
        add(bounds, true, std::move(step));
    }
    void drawEllipse(const QRectF& rect) override { add(rect.normalized(), true, Ellipse{rect}); }
    void drawPath(const QPainterPath& path) override {
        // The control points enclose the curve, so this rectangle may be too large but never too
        // small, and it is cheaper than the exact one.
        add(path.controlPointRect(), true, Path{path});
    }
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
        // Passed as not stroked, because the pen does not widen a pixmap.
        add(target.normalized(), false, Pixmap{target, pixmap, source});
    }
    void drawTiledPixmap(const QRectF& target, const QPixmap& pixmap,
                         const QPointF& offset) override {
        add(target.normalized(), false, TiledPixmap{target, pixmap, offset});
    }
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override {
        add(target.normalized(), false, Image{target, image, source, flags});
    }
    void drawTextItem(const QPointF& baseline, const QTextItem& item) override {
        // Kept as text and laid out at the first repaint that reaches it, then kept laid out,
        // so that a repaint only places glyphs. The painter draws underlines and the like as
        // steps of their own.
        QFont font = item.font();
        font.setUnderline(false);
        font.setOverline(false);
        font.setStrikeOut(false);
        // The bounds are generous, as glyphs may lean out of their advance width. With ascent 12,
        // descent 4, width 50 and baseline (100, 40) the height is 16 and the bounds run from 84
        // to 166 across and from 20 to 52 down, while the line itself takes 100 to 150 and 28 to
        // 44.
        const qreal height = item.ascent() + item.descent();
        const QRectF bounds(baseline.x() - height, baseline.y() - item.ascent() - height / 2,
                            item.width() + 2 * height, 2 * height);
        add(bounds, false, Text{baseline, item.text(), font});
    }

private:
    // Leaves the path in place, so a clip that is switched off and on again comes back as it was.
    void setClipEnabled(bool enabled) {
        if (m_clip.enabled == enabled)
            return;
        m_clip.enabled = enabled;
        m_clipChanged = true;
    }

    // Merges a clip into the current one. The path is mapped by the transform in force now and
    // held in the recording's coordinates, so later transforms do not move it. Intersecting while
    // no clip is enabled simply takes the new path, since there is nothing to intersect with.
    void combineClip(const QPainterPath& local, Qt::ClipOperation operation) {
        const QPainterPath path = m_state.transform.map(local);
        if (operation == Qt::NoClip) {
            m_clip = Clip();
        } else if (operation == Qt::IntersectClip && m_clip.enabled) {
            m_clip.path = m_clip.path.intersected(path);
        } else {
            m_clip.path = path;
            m_clip.enabled = true;
        }
        m_clip.bounds = m_clip.path.boundingRect();
        m_clipChanged = true;
    }

    // Works out the area a drawing can touch, then stores any pending clip and state, and last the
    // step that refers to them. That order matters, because the state holds the index of the clip
    // and the step that of the state.
    void add(const QRectF& local, bool stroked, Drawing drawing) {
        QRectF bounds = local;
        const QPen& pen = m_state.pen;
        const bool hasPen = stroked && pen.style() != Qt::NoPen;
        // An ordinary pen scales with the drawing, so its width is added before the transform.
        // With width 3 and scale 2, a rectangle from 0 to 10 grows to -3 to 13, maps to -6 to 26
        // and ends at -8 to 28 with the margin.
        if (hasPen && !pen.isCosmetic())
            bounds.adjust(-pen.widthF(), -pen.widthF(), pen.widthF(), pen.widthF());
        bounds = m_state.transform.mapRect(bounds);
        // A cosmetic pen keeps its width whatever the transform, so that width is added
        // afterwards.
        const qreal margin = kDeviceMargin + (hasPen && pen.isCosmetic() ? pen.widthF() : 0);
        bounds.adjust(-margin, -margin, margin, margin);
        if (m_clip.enabled)
            bounds &= m_clip.bounds.adjusted(-1, -1, 1, 1);
        // Wholly clipped away, so the step is not kept. The changed flags stay set, and the next
        // step that is kept still stores the new clip and state.
        if (bounds.isEmpty())
            return;
        // Several clip changes between two steps store just the last. The state must be stored
        // again as well, because its clip index is now another.
        if (m_clipChanged) {
            m_target.m_clips.append(m_clip);
            m_state.clip = int(m_target.m_clips.size()) - 1;
            m_clipChanged = false;
            m_stateChanged = true;
        }
        // Consecutive steps with the same settings share one entry: three rectangles drawn with
        // one pen give three steps and one state.
        if (m_stateChanged || m_target.m_states.isEmpty()) {
            m_target.m_states.append(m_state);
            m_stateChanged = false;
        }
        m_target.m_steps.append(
            Step{bounds, int(m_target.m_states.size()) - 1, std::move(drawing)});
    }

    CulledPicture& m_target;
    // The settings as they stand now; entries in m_states are copies of this.
    State m_state;
    Clip m_clip;
    bool m_stateChanged = true;
    bool m_clipChanged = false;
};

// A device of the recording's size whose engine is the recorder.
class CulledPicture::Device : public QPaintDevice {
public:
    Device(CulledPicture& target, const QRect& bounds) : m_engine(target), m_bounds(bounds) {}
    ~Device() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        constexpr int largest = std::numeric_limits<int>::max() / 4;
        switch (metric) {
        case PdmWidth:
            // Measured from 0 to the right edge rather than as the width of the bounds, because
            // the picture is played at the origin. Bounds from x 10 with width 100 have right()
            // 109 and give 110. Empty bounds still give 1.
            return std::clamp(m_bounds.right() + 1, 1, largest);
        case PdmHeight:
            return std::clamp(m_bounds.bottom() + 1, 1, largest);
        case PdmWidthMM:
            // Pixels times 25.4 divided by the resolution, in whole numbers: 960 pixels at 96 dpi
            // give 254 mm.
            return this->metric(PdmWidth) * 254 / (10 * screenDpi());
        case PdmHeightMM:
            return this->metric(PdmHeight) * 254 / (10 * screenDpi());
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return screenDpi();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // This metric carries the ratio multiplied by a fixed scale, so a ratio of 1 is the
            // scale itself.
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Mutable because paintEngine is const yet has to hand out an engine that can be changed.
    mutable Recorder m_engine;
    QRect m_bounds;
};

CulledPicture::CulledPicture(const QPicture& picture) {
    // A null picture leaves no steps, and paint then draws nothing.
    if (picture.isNull())
        return;
    Device device(*this, picture.boundingRect());
    QPainter painter(&device);
    // Played at (0, 0), so the stored bounds are in the picture's own coordinates, the same that
    // paint expects for `visible`.
    painter.drawPicture(0, 0, picture);
    painter.end();
}

// Returns the laid-out line, filling the cache on the first call. The cache sits behind a shared
// pointer, so it can be filled from the const paint, and copies of the picture share it.
const CulledPicture::Text::Laid& CulledPicture::layOut(const Text& text) {
    if (!*text.laid) {
        QTextLayout layout(text.text, text.font);
        layout.beginLayout();
        // One line is enough, since a text item is a single run of text. Glyph runs are drawn from
        // the top left corner, so the ascent is taken off the baseline: y 40 with ascent 12 gives
        // 28.
        const QTextLine line = layout.createLine();
        layout.endLayout();
        *text.laid = Text::Laid{text.baseline - QPointF(0, line.ascent()), layout.glyphRuns()};
    }
    return **text.laid;
}

// Uses the same test as paint. An area without width or height reaches nothing.
int CulledPicture::stepsReaching(const QRectF& visible) const {
    return int(std::count_if(m_steps.begin(), m_steps.end(),
                             [&](const Step& step) { return step.bounds.intersects(visible); }));
}

void CulledPicture::paint(QPainter& painter, const QRectF& visible) const {
    const QTransform base = painter.transform();
    painter.save();
    // No state has this index, so the first step drawn applies its own. Clip 0 is the disabled one
    // that m_clips starts with, which matches a painter still under the caller's clip.
    int appliedState = -1;
    int appliedClip = 0;
    for (const Step& step : m_steps) {
        if (!step.bounds.intersects(visible))
            continue;
        if (step.state != appliedState) {
            const State& state = m_states[step.state];
            if (state.clip != appliedClip) {
                // Back to the caller's own clip, then the recording's on top of it.
                painter.restore();
                // The restore also dropped pen, font and the rest, which is harmless because the
                // whole state is set again below. Saving at once keeps one saved level open for
                // the next change and for the end.
                painter.save();
                const Clip& clip = m_clips[state.clip];
                if (clip.enabled) {
                    // The stored path is already in the recording's coordinates, so it must be set
                    // under the caller's transform alone and not under that of the state.
                    painter.setTransform(base);
                    painter.setClipPath(clip.path, Qt::IntersectClip);
                }
                appliedClip = state.clip;
            }
            // The recorded transform acts first, then the caller's: a shift by 10 under a scale of
            // 2 takes x 1 to 11 and then 22.
            painter.setTransform(state.transform * base);
            painter.setPen(state.pen);
            painter.setBrush(state.brush);
            painter.setBrushOrigin(state.brushOrigin);
            painter.setFont(state.font);
            painter.setBackground(state.background);
            painter.setBackgroundMode(state.backgroundMode);
            // Setting hints only adds to those already on, so they are all cleared first;
            // otherwise hints of an earlier state would linger.
            painter.setRenderHints(~QPainter::RenderHints(), false);
            painter.setRenderHints(state.hints, true);
            painter.setCompositionMode(state.composition);
            painter.setOpacity(state.opacity);
            appliedState = step.state;
        }
        std::visit(
            Overloaded{
                [&](const Rects& d) {
                    painter.drawRects(d.rects.constData(), int(d.rects.size()));
                },
                [&](const Lines& d) {
                    painter.drawLines(d.lines.constData(), int(d.lines.size()));
                },
                [&](const Points& d) {
                    painter.drawPoints(d.points.constData(), int(d.points.size()));
                },
                [&](const Polygon& d) {
                    // The mode recorded from the engine decides both the call and the fill rule. A
                    // polyline is neither closed nor filled, so it cannot go through drawPolygon.
                    switch (d.mode) {
                    case QPaintEngine::PolylineMode:
                        painter.drawPolyline(d.points);
                        break;
                    case QPaintEngine::ConvexMode:
                        painter.drawConvexPolygon(d.points);
                        break;
                    case QPaintEngine::WindingMode:
                        painter.drawPolygon(d.points, Qt::WindingFill);
                        break;
                    default:
                        painter.drawPolygon(d.points, Qt::OddEvenFill);
                        break;
                    }
                },
                [&](const Ellipse& d) { painter.drawEllipse(d.rect); },
                [&](const Path& d) { painter.drawPath(d.path); },
                [&](const Pixmap& d) { painter.drawPixmap(d.target, d.pixmap, d.source); },
                [&](const TiledPixmap& d) {
                    painter.drawTiledPixmap(d.target, d.pixmap, d.offset);
                },
                [&](const Image& d) { painter.drawImage(d.target, d.image, d.source, d.flags); },
                [&](const Text& d) {
                    const Text::Laid& laid = layOut(d);
                    for (const QGlyphRun& run : laid.runs)
                        painter.drawGlyphRun(laid.origin, run);
                },
            },
            step.drawing);
    }
    // Closes the one level still open, whether or not the clip changed on the way, and gives the
    // caller its painter back as it was.
    painter.restore();
}
