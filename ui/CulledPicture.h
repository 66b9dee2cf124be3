#pragma once

#include <QBrush>
#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPicture>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVector>

#include <memory>
#include <optional>
#include <variant>

// A recording kept as its drawing steps, each with the area it can touch, so that a part of
// it is drawn without replaying the rest. Replaying a whole sheet of a few hundred rows lays
// out every one of its texts again, which takes far longer than one repaint may; drawing only
// the steps that reach the visible part keeps a repaint to what is shown.
class CulledPicture {
public:
    CulledPicture() = default;
    explicit CulledPicture(const QPicture& picture);

    // Draws the steps that reach `visible` (in the recording's coordinates) with the
    // painter's current transform and clip, as playing the whole recording would draw them
    // there.
    void paint(QPainter& painter, const QRectF& visible) const;

    int stepCount() const { return int(m_steps.size()); }
    // How many steps reach an area; what paint() would draw.
    int stepsReaching(const QRectF& visible) const;

private:
    class Recorder;
    class Device;

    struct Clip {
        bool enabled = false;
        QPainterPath path; // in the recording's coordinates
        QRectF bounds;
    };
    struct State {
        QPen pen;
        QBrush brush;
        QPointF brushOrigin;
        QFont font;
        QBrush background;
        Qt::BGMode backgroundMode = Qt::TransparentMode;
        QPainter::RenderHints hints;
        QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
        qreal opacity = 1.0;
        QTransform transform;
        int clip = 0;
    };
    struct Rects {
        QVector<QRectF> rects;
    };
    struct Lines {
        QVector<QLineF> lines;
    };
    struct Points {
        QVector<QPointF> points;
    };
    struct Polygon {
        QPolygonF points;
        int mode;
    };
    struct Ellipse {
        QRectF rect;
    };
    struct Path {
        QPainterPath path;
    };
    struct Pixmap {
        QRectF target;
        QPixmap pixmap;
        QRectF source;
    };
    struct TiledPixmap {
        QRectF target;
        QPixmap pixmap;
        QPointF offset;
    };
    struct Image {
        QRectF target;
        QImage image;
        QRectF source;
        Qt::ImageConversionFlags flags;
    };
    // A line of text, laid out only when a repaint first reaches it: a large sheet holds far
    // more lines than any one view shows.
    struct Text {
        QPointF baseline;
        QString text;
        QFont font;
        struct Laid {
            QPointF origin; // the top left corner of the laid-out line
            QList<QGlyphRun> runs;
        };
        std::shared_ptr<std::optional<Laid>> laid = std::make_shared<std::optional<Laid>>();
    };
    using Drawing = std::variant<Rects, Lines, Points, Polygon, Ellipse, Path, Pixmap, TiledPixmap,
                                 Image, Text>;
    struct Step {
        QRectF bounds; // in the recording's coordinates, pens and clip included
        int state;
        Drawing drawing;
    };

    static const Text::Laid& layOut(const Text& text);

    QVector<Clip> m_clips{Clip()};
    QVector<State> m_states;
    QVector<Step> m_steps;
};
