/*
 * Paints a shared snapshot in layers: a white sheet, fills, texts, then horizontal and vertical
 * borders over them. The visible area picks a range of rows, and each box, text and line in it is
 * tested again before it is drawn. Fonts and laid-out glyphs are made on first use and kept in
 * mutable members, so even const painting changes the object. While painting, the last brush, pen
 * and font are remembered to avoid setting them again, and that memory must follow each restore of
 * the painter.
 */
#include "workbook/render/SnapshotPainter.h"

#include "workbook/render/Fonts.h"

#include <QTextLayout>

namespace workbook {
namespace {
// Glyphs reach a little past their cell (accents, italics), and pens past their rectangles.
constexpr qreal kMargin = 3;
// Laid-out lines kept at most: several screens at the smallest zoom. Past it the cache starts
// afresh rather than grow with a sheet scrolled from end to end.
constexpr size_t kMaxLaidOutLines = 32768;
} // namespace

// The snapshot must not be null. The font list is sized from the member, not from the parameter,
// which has been moved from by then.
SnapshotPainter::SnapshotPainter(std::shared_ptr<const SheetSnapshot> snapshot)
    : m_snapshot(std::move(snapshot)), m_fonts(m_snapshot->fonts().size()) {}

const QFont& SnapshotPainter::font(quint16 index) const {
    std::optional<QFont>& font = m_fonts[index];
    if (!font)
        font = fontFor(m_snapshot->fonts()[index]);
    return *font;
}

// The key is the line alone, so a line must be asked for with the same font each time. The
// reference holds until a later call empties the cache; paint() is done with it before asking for
// the next.
const SnapshotPainter::Laid& SnapshotPainter::layOut(quint32 line, quint16 fontIndex) const {
    const auto found = m_laid.find(line);
    if (found != m_laid.end())
        return found->second;
    if (m_laid.size() >= kMaxLaidOutLines)
        m_laid.clear();
    QTextLayout layout(m_snapshot->lineText(line).toString(), font(fontIndex));
    layout.beginLayout();
    // No width is set to wrap at, as the snapshot's lines are already broken. The ascent is read
    // only after endLayout().
    const QTextLine laidLine = layout.createLine();
    layout.endLayout();
    return m_laid.emplace(line, Laid{laidLine.ascent(), layout.glyphRuns()}).first->second;
}

// `brush` is the colour the painter has now; it is passed on from layer to layer and updated here.
void SnapshotPainter::paintBoxes(QPainter& painter, SheetSnapshot::Layer layer,
                                 std::pair<int, int> rows, const QRectF& visible,
                                 QRgb& brush) const {
    const auto& boxes = m_snapshot->boxes(layer);
    const auto [first, end] = m_snapshot->stepsOfRows(layer, rows.first, rows.second);
    for (quint32 i = first; i < end; ++i) {
        const SheetSnapshot::Box& box = boxes[i];
        if (!QRectF(box.rect).adjusted(-kMargin, -kMargin, kMargin, kMargin).intersects(visible))
            continue;
        if (box.color != brush) {
            painter.setBrush(QColor::fromRgba(box.color));
            brush = box.color;
        }
        painter.drawRect(box.rect);
    }
}

void SnapshotPainter::paint(QPainter& painter) const {
    paint(painter, QRectF(QPointF(0, 0), m_snapshot->size()));
}

void SnapshotPainter::paint(QPainter& painter, const QRectF& visible) const {
    const SheetSnapshot& s = *m_snapshot;
    // Cut to the sheet, so a view lying wholly outside it gets only the white ground.
    const QRectF shown = visible & QRectF(QPointF(0, 0), s.size());
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(QPoint(0, 0), s.size()));
    if (s.rowCount() > 0 && !shown.isEmpty()) {
        // Border lines and glyphs of a row reach into its neighbours.
        auto rows = s.rowsBetween(shown.top() - kMargin, shown.bottom() + kMargin);
        // Rows 10 to 20 become 9 to 21, held within the sheet. The last index makes sense only
        // because there is at least one row.
        rows = {std::max(0, rows.first - 1), std::min(s.rowCount() - 1, rows.second + 1)};
        QRgb brush = qRgb(255, 255, 255);
        paintBoxes(painter, SheetSnapshot::Fills, rows, shown, brush);

        const auto [first, end] = s.stepsOfRows(SheetSnapshot::Texts, rows.first, rows.second);
        int shownFont = -1;
        QRgb pen = 0;
        bool hasPen = false;
        for (quint32 i = first; i < end; ++i) {
            const SheetSnapshot::Text& text = s.texts()[i];
            if (!QRectF(text.bounds)
                     .adjusted(-kMargin, -kMargin, kMargin, kMargin)
                     .intersects(shown))
                continue;
            const bool clipped = !text.clip.isNull();
            if (clipped) {
                painter.save();
                // Intersecting keeps the clip the caller set, which replacing would lose.
                painter.setClipRect(text.clip, Qt::IntersectClip);
            }
            if (text.font != shownFont) {
                painter.setFont(font(text.font));
                shownFont = text.font;
            }
            // The flag is needed because each value of `pen`, 0 included, is a possible text
            // colour.
            if (!hasPen || text.color != pen) {
                painter.setPen(QColor::fromRgba(text.color));
                pen = text.color;
                hasPen = true;
            }
            for (quint32 k = 0; k < text.lineCount; ++k) {
                const double baseline = text.firstBaseline + double(k) * text.lineStep;
                if (baseline - text.lineStep > shown.bottom() + kMargin ||
                    baseline + text.lineStep < shown.top() - kMargin)
                    continue;
                const Laid& laid = layOut(text.firstLine + k, text.font);
                // Glyph positions count from the top of the laid-out line, so the ascent is taken
                // off to land on the baseline.
                const QPointF origin(text.x, baseline - laid.ascent);
                for (const QGlyphRun& run : laid.runs)
                    painter.drawGlyphRun(origin, run);
            }
            if (clipped) {
                painter.restore();
                // The restore brought back the older font and pen, so both must be set anew for
                // the next text; -1 matches no font index.
                shownFont = -1;
                hasPen = false;
                brush = 0;
            }
        }
        // Texts left a pen behind, which would draw an outline around each border rectangle.
        painter.setPen(Qt::NoPen);
        paintBoxes(painter, SheetSnapshot::HorizontalBorders, rows, shown, brush);
        paintBoxes(painter, SheetSnapshot::VerticalBorders, rows, shown, brush);
    }
    painter.restore();
}

} // namespace workbook
