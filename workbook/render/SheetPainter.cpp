/*
 * Draws an area of a sheet through a QPainter and works out how far its texts run past its right
 * edge. paintRange() sets up an AreaPainter for one call, whose paint() lays down white, then
 * fills, then texts, then border lines, so later steps cover earlier ones. Fills and lines are
 * both rectangles without an outline, merged into runs of one colour. The brush, pen and font last
 * set are remembered, and must be forgotten when the painter's own state is restored under them.
 * runOnArea() draws nothing: it measures unwrapped texts and returns a wider range, which can then
 * be painted.
 */
#include "workbook/render/SheetPainter.h"

#include "workbook/model/Palette.h"
#include "workbook/render/SheetGeometry.h"
#include "workbook/render/TextLayout.h"

namespace workbook {
namespace {

// An index without a valid palette colour gives black, so the result is always valid. shownEdge()
// relies on this, as an invalid colour there means that no line is drawn.
QColor lineColor(int colorIndex) {
    const QColor color = paletteColor(colorIndex);
    return color.isValid() ? color : QColor(Qt::black);
}

// The painter state is changed only when it has to: a recorded picture stores every change.
class AreaPainter {
public:
    AreaPainter(QPainter& painter, const WorkbookData& book, const WorksheetData& sheet,
                const CellRange& area)
        : m_painter(painter), m_book(book), m_sheet(sheet), m_area(area), m_geometry(sheet, area) {}

    void paint() {
        m_painter.save();
        // Without a pen, drawRect() covers exactly the rectangle's own pixels; an outline would
        // thicken the one-pixel lines.
        m_painter.setPen(Qt::NoPen);
        fill(QRect(QPoint(0, 0), m_geometry.size()), Qt::white);
        paintFills();
        paintTexts();
        // The texts leave their last colour behind as the pen, which would outline the border
        // rectangles.
        m_painter.setPen(Qt::NoPen);
        paintBorders();
        m_painter.restore();
    }

private:
    const CellFormat& formatAt(int row, int column) const {
        return m_book.formats.at(m_sheet.formatAt(row, column));
    }

    // A cell stored with an empty text counts as empty, so a neighbour's text may run across it.
    bool hasText(int row, int column) const {
        const auto cells = m_sheet.cells.find(row);
        if (cells == m_sheet.cells.end())
            return false;
        const auto cell = cells->second.find(column);
        return cell != cells->second.end() && !cell->second.text.isEmpty();
    }

    // m_brush starts out invalid, so the first valid colour always reaches the painter.
    void fill(const QRect& rect, const QColor& color) {
        if (color != m_brush) {
            m_painter.setBrush(color);
            m_brush = color;
        }
        m_painter.drawRect(rect);
    }

    // Runs of one colour along each row, each filled at once.
    void paintFills() {
        for (int row = m_area.first.row; row <= m_area.last.row; ++row) {
            int runStart = m_area.first.column;
            int runColor = formatAt(row, runStart).fillColorIndex;
            // The loop goes one column past the area, where an index that no cell may use as its
            // fill ends the last run. With indices 5, 5, 9 in columns 0 to 2, column 2 ends the
            // run 0 to 1 and column 3 ends the run of column 2.
            for (int column = runStart + 1; column <= m_area.last.column + 1; ++column) {
                const int color = column <= m_area.last.column
                                      ? formatAt(row, column).fillColorIndex
                                      : kColorIndexNone - 1;
                if (color == runColor)
                    continue;
                const QColor shade = paletteColor(runColor);
                // A run without a valid palette colour keeps the white laid down first.
                if (shade.isValid()) {
                    const QRect first = m_geometry.cellRect(row, runStart);
                    const QRect last = m_geometry.cellRect(row, column - 1);
                    fill(first.united(last), shade);
                }
                runStart = column;
                runColor = color;
            }
        }
    }

    // Walks the stored cells instead of the whole grid: the maps are ordered, so lower_bound()
    // goes straight to the first row and column in the area.
    void paintTexts() {
        for (auto row = m_sheet.cells.lower_bound(m_area.first.row);
             row != m_sheet.cells.end() && row->first <= m_area.last.row; ++row) {
            for (auto cell = row->second.lower_bound(m_area.first.column);
                 cell != row->second.end() && cell->first <= m_area.last.column; ++cell) {
                if (!cell->second.text.isEmpty())
                    paintText(row->first, cell->first, cell->second);
            }
        }
    }

    void paintText(int row, int column, const Cell& cell) {
        const CellFormat& format = m_book.formats.at(cell.format);
        const TextMetrics& metrics = m_fonts.of(format.font);
        // The callback tells the placement how far the text may run: it gives the right edge of
        // the next column, or nothing where the area ends or a cell has a text of its own.
        const CellTextPlacement placed =
            placeCellText(cell.text, metrics, format.wrapText, m_geometry.cellRect(row, column),
                          column, [&](int next) -> std::optional<int> {
                              if (next > m_area.last.column || hasText(row, next))
                                  return std::nullopt;
                              return m_geometry.cellRect(row, next).right();
                          });
        const bool overflows = placed.overflows;
        // The clip is set inside its own save and restore, so it does not reach the texts that
        // follow.
        if (overflows) {
            m_painter.save();
            m_painter.setClipRect(placed.bounds);
        }
        // Compared by address, so the font is set again only when m_fonts hands out another entry
        // than last time.
        if (&metrics != m_font) {
            m_painter.setFont(metrics.font());
            m_font = &metrics;
        }
        const QColor color = lineColor(format.font.colorIndex);
        if (color != m_pen || overflows) {
            m_painter.setPen(color);
            m_pen = color;
        }
        for (qsizetype i = 0; i < placed.shownLines; ++i) {
            // A baseline lies one descent above the bottom of its line: with top 10, line height
            // 15 and descent 3, the first two are at 22 and 37.
            const double baseline =
                placed.top + double(i + 1) * placed.lineHeight - metrics.descent();
            m_painter.drawText(QPointF(placed.left, baseline), placed.lines[i]);
        }
        if (overflows) {
            // restore() brings back the font and pen from before the save, so the remembered
            // values may no longer match; clearing them makes the next text set both again.
            m_painter.restore();
            m_font = nullptr;
            m_pen = QColor();
            m_brush = QColor();
        }
    }

    // A line on a cell boundary shows the nearer cell's edge, else its neighbour's; the
    // result is the line's colour, or an invalid colour for no line.
    static QColor shownEdge(const BorderEdge& own, const BorderEdge& neighbour) {
        const BorderEdge& edge = own.lineStyle != kLineStyleNone ? own : neighbour;
        return edge.lineStyle != kLineStyleNone ? lineColor(edge.colorIndex) : QColor();
    }

    // Lines along one boundary, merged where neighbouring segments share a colour.
    class LineRun {
    public:
        // Another colour draws the run so far and starts a new one; an invalid colour only ends
        // the run, so a gap is not bridged. Segments must come in order along one boundary, since
        // united() gives the bounding rectangle.
        void extend(AreaPainter& painter, const QColor& color, const QRect& segment) {
            if (color.isValid() && color == m_color) {
                m_rect = m_rect.united(segment);
                return;
            }
            flush(painter);
            m_color = color;
            m_rect = segment;
        }
        // Has to be called after the last segment, or the run still open is not drawn. A second
        // call draws nothing, as the colour is cleared.
        void flush(AreaPainter& painter) {
            if (m_color.isValid())
                painter.fill(m_rect, m_color);
            m_color = QColor();
        }

    private:
        QColor m_color;
        QRect m_rect;
    };

    void paintBorders() {
        const BorderEdge none;
        const int columns = m_area.last.column - m_area.first.column + 1;
        // Vertical runs go down the rows, one per column boundary (the first is the left one).
        std::vector<LineRun> vertical(size_t(columns) + 1);
        for (int row = m_area.first.row; row <= m_area.last.row; ++row) {
            LineRun horizontal;
            LineRun topLine;
            for (int column = m_area.first.column; column <= m_area.last.column; ++column) {
                const CellFormat& f = formatAt(row, column);
                const QRect r = m_geometry.cellRect(row, column);
                // Right and bottom lines lie on a cell's last pixel, so the boundary before a cell
                // is one pixel outside it. Starting there fills the corner: a cell from x 64 to
                // 127 gets a bottom line from 63 to 127. At the area's edge the start stays at 0.
                const int top = std::max(0, r.top() - 1);
                const int left = std::max(0, r.left() - 1);
                const size_t c = size_t(column - m_area.first.column);
                if (column == m_area.first.column) {
                    // Neighbours outside the area count too, limited only by the sheet, so a
                    // border that belongs to the cell beside the area still shows. The line takes
                    // the area's first pixel column, as the neighbour's last one is outside the
                    // picture.
                    const QColor leftEdge =
                        shownEdge(f.left, column > 0 ? formatAt(row, column - 1).right : none);
                    vertical[0].extend(*this, leftEdge,
                                       QRect(QPoint(0, top), QPoint(0, r.bottom())));
                }
                const QColor right = shownEdge(
                    f.right, column + 1 < kMaxColumns ? formatAt(row, column + 1).left : none);
                // Slot c + 1 is the right edge of column c counted from the area's first: for
                // columns 2 to 4, slots 1 to 3 are their right edges.
                vertical[c + 1].extend(
                    *this, right, QRect(QPoint(r.right(), top), QPoint(r.right(), r.bottom())));
                const QColor bottom =
                    shownEdge(f.bottom, row + 1 < kMaxRows ? formatAt(row + 1, column).top : none);
                horizontal.extend(*this, bottom,
                                  QRect(QPoint(left, r.bottom()), QPoint(r.right(), r.bottom())));
                // For later rows, the boundary above is the bottom line of the row before.
                if (row == m_area.first.row) {
                    const QColor topEdge =
                        shownEdge(f.top, row > 0 ? formatAt(row - 1, column).bottom : none);
                    topLine.extend(*this, topEdge, QRect(QPoint(left, 0), QPoint(r.right(), 0)));
                }
            }
            horizontal.flush(*this);
            topLine.flush(*this);
        }
        // These runs go on from row to row, so those still open can be closed only after the last
        // row.
        for (LineRun& run : vertical)
            run.flush(*this);
    }

    QPainter& m_painter;
    const WorkbookData& m_book;
    const WorksheetData& m_sheet;
    CellRange m_area;
    SheetGeometry m_geometry;
    FontCache m_fonts;
    // The entry of m_fonts last set on the painter, or null when the next text must set its font.
    const TextMetrics* m_font = nullptr;
    QColor m_pen;
    QColor m_brush;
};

} // namespace

// For each unwrapped text, takes columns to the right until the text fits, a cell with text is in
// the way or the sheet ends. Only the last column of the area can change, and it can only grow.
CellRange runOnArea(const WorkbookData& book, const WorksheetData& sheet, const CellRange& area) {
    CellRange widened = area;
    FontCache fonts;
    const auto hasText = [&](const std::map<int, Cell>& cells, int column) {
        const auto cell = cells.find(column);
        return cell != cells.end() && !cell->second.text.isEmpty();
    };
    for (auto row = sheet.cells.lower_bound(area.first.row);
         row != sheet.cells.end() && row->first <= area.last.row; ++row) {
        for (auto cell = row->second.lower_bound(area.first.column);
             cell != row->second.end() && cell->first <= area.last.column; ++cell) {
            const CellFormat& format = book.formats.at(cell->second.format);
            if (format.wrapText || cell->second.text.isEmpty())
                continue;
            const TextMetrics& metrics = fonts.of(format.font);
            const QStringList lines = layoutLines(cell->second.text, metrics, false, 0);
            double needed = kCellTextPadding + metrics.width(lines.front());
            int column = cell->first;
            // What the text still lacks after its own column: with 150 px needed and columns of
            // 64, first 86 and then 22 remain, so two more columns are taken.
            needed -= columnPixels(sheet, column);
            while (needed > 0 && column + 1 < kMaxColumns && !hasText(row->second, column + 1)) {
                ++column;
                needed -= columnPixels(sheet, column);
            }
            widened.last.column = std::max(widened.last.column, column);
        }
    }
    return widened;
}

void paintRange(QPainter& painter, const WorkbookData& book, const WorksheetData& sheet,
                const CellRange& area) {
    AreaPainter(painter, book, sheet, area).paint();
}

} // namespace workbook
