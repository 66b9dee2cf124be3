#pragma once

#include "workbook/render/SheetSnapshot.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QRectF>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace workbook {

// Draws a snapshot, or the part of it a view shows, onto any painter: a window, an image, a
// printer or a PDF, with the painter's transform (a zoom) and clip. Only the rows that reach
// the shown part are looked at, found by binary search, and a text line is laid out the first
// time it is shown and kept laid out, so a repaint costs what the shown part costs however
// long the sheet is. Use it from one thread at a time.
class SnapshotPainter {
public:
    explicit SnapshotPainter(std::shared_ptr<const SheetSnapshot> snapshot);

    // Draws what reaches `visible` (in the snapshot's pixels) as paintRange() draws the area.
    void paint(QPainter& painter, const QRectF& visible) const;
    void paint(QPainter& painter) const;

    const SheetSnapshot& snapshot() const { return *m_snapshot; }
    // Lines laid out so far and kept; what the first repaint of a view adds.
    int laidOutLines() const { return int(m_laid.size()); }

private:
    struct Laid {
        qreal ascent = 0;
        QList<QGlyphRun> runs;
    };
    const Laid& layOut(quint32 line, quint16 font) const;
    const QFont& font(quint16 index) const;
    void paintBoxes(QPainter& painter, SheetSnapshot::Layer layer, std::pair<int, int> rows,
                    const QRectF& visible, QRgb& brush) const;

    std::shared_ptr<const SheetSnapshot> m_snapshot;
    mutable std::vector<std::optional<QFont>> m_fonts;
    mutable std::unordered_map<quint32, Laid> m_laid;
};

} // namespace workbook
