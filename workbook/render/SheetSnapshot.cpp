/*
 * Turns an area of a sheet into flat lists of boxes, texts, lines and characters, with an index
 * from each row to its steps. capture() measures the column and row edges; then worker threads,
 * each with its own SnapshotBuilder, record bands of rows while the calling thread appends
 * finished bands in order. Offsets in a band count from the band's own start, and append() shifts
 * them to fit the whole. Reading goes from rowsBetween(), which turns pixels into rows, to
 * stepsOfRows(), which turns rows into a range of boxes or texts, and to lineText() for the
 * characters.
 */
#include "workbook/render/SheetSnapshot.h"

#include "workbook/model/Palette.h"
#include "workbook/render/Fonts.h"
#include "workbook/render/SheetGeometry.h"
#include "workbook/render/TextLayout.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace workbook {

// Takes the steps of a band of rows, as the area painter would paint them, into a snapshot of
// its own; bands are then joined in order.
class SnapshotBuilder {
public:
    SnapshotBuilder(const WorkbookData& book, const WorksheetData& sheet, const CellRange& area,
                    const std::vector<int>& columnEdges, const std::vector<int>& rowEdges)
        : m_book(book), m_sheet(sheet), m_area(area), m_x(columnEdges), m_y(rowEdges) {}

    // Records rows [firstRow, endRow) into m_out, which must be new or just renewed by takeBand().
    // A mark is set before each row and one after the last, so 3 rows leave 4 marks in each layer.
    void build(int firstRow, int endRow) {
        // A new SheetSnapshot already holds a 0 in each list; left there, it would shift the marks
        // of all rows by one.
        for (int layer = 0; layer < 4; ++layer)
            m_out.m_starts[layer].clear();
        for (int row = firstRow; row < endRow; ++row) {
            mark();
            takeFills(row);
            takeTexts(row);
            takeBorders(row);
        }
        mark();
    }

    // Hands over the band just built; the builder keeps its measures for the next one.
    SheetSnapshot takeBand() {
        SheetSnapshot band = std::move(m_out);
        // A moved-from snapshot has no contents to rely on, so the next band starts from a new
        // one.
        m_out = SheetSnapshot();
        return band;
    }

    // What the whole will hold when every band is as the given one, which spans `bandRows`
    // of its `rows`, with some room to spare.
    static SheetSnapshot::Sizes extrapolated(const SheetSnapshot& band, int bandRows, int rows) {
        // With 1,000 lines in a band of 256 rows out of 1,024, the estimate is 4,000 plus 5 % plus
        // 16, thus 4,216.
        const auto scaled = [&](size_t count) {
            return size_t(double(count) * rows / std::max(1, bandRows) * 1.05) + 16;
        };
        SheetSnapshot::Sizes sizes;
        sizes.characters = scaled(size_t(band.m_characters.size()));
        sizes.lines = scaled(band.m_lines.size());
        sizes.texts = scaled(band.m_texts.size());
        for (int layer = 0; layer < 4; ++layer) {
            // Known exactly instead of estimated: one mark for each row and one for the end.
            sizes.starts[layer] = size_t(rows) + 1;
            sizes.boxes[layer] = scaled(band.m_layers[layer].size());
        }
        return sizes;
    }

    // Appends a band to `whole`, whose rows come before it.
    static void append(const SheetSnapshot& band, SheetSnapshot& whole) {
        // Maps the band's font numbers to those of the whole: with A, B in the whole and B, C in
        // the band it becomes 1, 2, and C is added to the whole.
        std::vector<quint16> fontIndex;
        for (const FontFormat& font : band.m_fonts) {
            const auto it = std::find(whole.m_fonts.begin(), whole.m_fonts.end(), font);
            // For a font not found, the distance to the end is the place it is about to take. It
            // has to be read before push_back(), which may invalidate the iterator.
            fontIndex.push_back(quint16(it - whole.m_fonts.begin()));
            if (it == whole.m_fonts.end())
                whole.m_fonts.push_back(font);
        }
        // Both bases are the sizes before the band goes in, so they must be read before anything
        // is appended.
        const quint32 characterBase = quint32(whole.m_characters.size());
        const quint32 lineBase = quint32(whole.m_lines.size());
        whole.m_characters += band.m_characters;
        for (SheetSnapshot::Line line : band.m_lines) {
            line.offset += characterBase;
            whole.m_lines.push_back(line);
        }
        for (int layer = 0; layer < 4; ++layer) {
            // This base, too, is a size from before the band, which is why the texts are appended
            // only after this loop.
            const quint32 base = layer == SheetSnapshot::Texts
                                     ? quint32(whole.m_texts.size())
                                     : quint32(whole.m_layers[layer].size());
            // With marks 0, 2, 5 in the whole and 0, 1, 4 in the band, the 5 is dropped and 5, 6,
            // 9 are added, giving 0, 2, 5, 6, 9.
            std::vector<quint32>& starts = whole.m_starts[layer];
            starts.pop_back(); // the end of the rows before, which is where this band starts
            for (quint32 start : band.m_starts[layer])
                starts.push_back(start + base);
            if (layer != SheetSnapshot::Texts)
                whole.m_layers[layer].insert(whole.m_layers[layer].end(),
                                             band.m_layers[layer].begin(),
                                             band.m_layers[layer].end());
        }
        for (SheetSnapshot::Text text : band.m_texts) {
            text.firstLine += lineBase;
            text.font = fontIndex[text.font];
            whole.m_texts.push_back(text);
        }
    }

private:
    // Notes how many steps each layer has so far. Texts are counted in m_texts, as their slot in
    // m_layers stays empty.
    void mark() {
        for (int layer = 0; layer < 4; ++layer)
            m_out.m_starts[layer].push_back(layer == SheetSnapshot::Texts
                                                ? quint32(m_out.m_texts.size())
                                                : quint32(m_out.m_layers[layer].size()));
    }

    const CellFormat& formatAt(int row, int column) const {
        return m_book.formats.at(m_sheet.formatAt(row, column));
    }

    // Takes row and column numbers of the sheet, which must lie in the area. The last ones have an
    // edge after them too, because the edge lists hold one entry more than there are columns or
    // rows.
    QRect cellRect(int row, int column) const {
        const size_t c = size_t(column - m_area.first.column);
        const size_t r = size_t(row - m_area.first.row);
        return QRect(m_x[c], m_y[r], m_x[c + 1] - m_x[c], m_y[r + 1] - m_y[r]);
    }

    static QColor lineColor(int colorIndex) {
        const QColor color = paletteColor(colorIndex);
        return color.isValid() ? color : QColor(Qt::black);
    }

    void box(SheetSnapshot::Layer layer, const QRect& rect, const QColor& color) {
        m_out.m_layers[layer].push_back({rect, color.rgba()});
    }

    void takeFills(int row) {
        int runStart = m_area.first.column;
        int runColor = formatAt(row, runStart).fillColorIndex;
        // The step past the last column closes the run still open there.
        for (int column = runStart + 1; column <= m_area.last.column + 1; ++column) {
            const int color = column <= m_area.last.column ? formatAt(row, column).fillColorIndex
                                                           : kColorIndexNone - 1;
            if (color == runColor)
                continue;
            const QColor shade = paletteColor(runColor);
            if (shade.isValid())
                box(SheetSnapshot::Fills, cellRect(row, runStart).united(cellRect(row, column - 1)),
                    shade);
            runStart = column;
            runColor = color;
        }
    }

    void takeTexts(int row) {
        const auto cells = m_sheet.cells.find(row);
        if (cells == m_sheet.cells.end())
            return;
        // hasText() looks in this row only, so the pointer has to be set before the first
        // takeText(). It points into the sheet, which must not change meanwhile.
        m_rowCells = &cells->second;
        for (auto cell = cells->second.lower_bound(m_area.first.column);
             cell != cells->second.end() && cell->first <= m_area.last.column; ++cell) {
            if (!cell->second.text.isEmpty())
                takeText(row, cell->first, cell->second);
        }
    }

    bool hasText(int column) const {
        const auto cell = m_rowCells->find(column);
        return cell != m_rowCells->end() && !cell->second.text.isEmpty();
    }

    // Fonts that differ only in colour share one entry. The numbers count within this band until
    // append() translates them.
    quint16 fontIndex(const FontFormat& format) {
        FontFormat font = format;
        font.colorIndex = kColorIndexAutomatic; // the colour is the text's own
        const auto it = std::find(m_out.m_fonts.begin(), m_out.m_fonts.end(), font);
        if (it != m_out.m_fonts.end())
            return quint16(it - m_out.m_fonts.begin());
        m_out.m_fonts.push_back(font);
        return quint16(m_out.m_fonts.size() - 1);
    }

    // The placing of the area painter, kept instead of drawn.
    void takeText(int row, int column, const Cell& cell) {
        const CellFormat& format = m_book.formats.at(cell.format);
        const TextMetrics& metrics = m_fonts.of(format.font);
        const CellTextPlacement placed =
            placeCellText(cell.text, metrics, format.wrapText, cellRect(row, column), column,
                          [&](int next) -> std::optional<int> {
                              if (next > m_area.last.column || hasText(next))
                                  return std::nullopt;
                              return cellRect(row, next).right();
                          });

        SheetSnapshot::Text text;
        text.bounds = placed.bounds;
        // For a text that fits, the clip stays a null rectangle.
        if (placed.overflows)
            text.clip = text.bounds;
        text.x = placed.left;
        // The baseline of the first line; each further one is lineStep lower. Top 20, line height
        // 16 and descent 4 give 32, then 48.
        text.firstBaseline = placed.top + placed.lineHeight - metrics.descent();
        text.lineStep = placed.lineHeight;
        // The text's lines are pushed below with no others between them, so this index and
        // lineCount are enough to find them.
        text.firstLine = quint32(m_out.m_lines.size());
        text.font = fontIndex(format.font);
        text.color = lineColor(format.font.colorIndex).rgba();
        for (qsizetype i = 0; i < placed.shownLines; ++i) {
            const QString& line = placed.lines[i];
            // The offset is the number of characters before this line, so it must be taken before
            // the line is added.
            m_out.m_lines.push_back({quint32(m_out.m_characters.size()), quint32(line.size())});
            m_out.m_characters += line;
            ++text.lineCount;
        }
        m_out.m_texts.push_back(text);
    }

    static QColor shownEdge(const BorderEdge& own, const BorderEdge& neighbour) {
        const BorderEdge& edge = own.lineStyle != kLineStyleNone ? own : neighbour;
        return edge.lineStyle != kLineStyleNone ? lineColor(edge.colorIndex) : QColor();
    }

    // Neighbouring segments of one colour along the row become one line.
    class Run {
    public:
        Run(SnapshotBuilder& owner, SheetSnapshot::Layer layer) : m_owner(owner), m_layer(layer) {}
        void extend(const QColor& color, const QRect& segment) {
            if (color.isValid() && color == m_color) {
                m_rect = m_rect.united(segment);
                return;
            }
            flush();
            m_color = color;
            m_rect = segment;
        }
        // Must be called before the run goes out of scope: there is no destructor to record a line
        // still open.
        void flush() {
            if (m_color.isValid())
                m_owner.box(m_layer, m_rect, m_color);
            m_color = QColor();
        }

    private:
        SnapshotBuilder& m_owner;
        SheetSnapshot::Layer m_layer;
        QColor m_color;
        QRect m_rect;
    };

    // The area painter's border lines of one row. Its vertical lines run down the whole area;
    // here each row keeps its own piece, which covers the same pixels. Horizontal lines are
    // drawn before vertical ones, as there.
    void takeBorders(int row) {
        const BorderEdge none;
        Run bottomLine(*this, SheetSnapshot::HorizontalBorders);
        Run topLine(*this, SheetSnapshot::HorizontalBorders);
        for (int column = m_area.first.column; column <= m_area.last.column; ++column) {
            const CellFormat& f = formatAt(row, column);
            const QRect r = cellRect(row, column);
            const int top = std::max(0, r.top() - 1);
            const int left = std::max(0, r.left() - 1);
            if (column == m_area.first.column) {
                const QColor leftEdge =
                    shownEdge(f.left, column > 0 ? formatAt(row, column - 1).right : none);
                // Recorded at once, without a run, so that each row can be drawn from its own
                // steps.
                if (leftEdge.isValid())
                    box(SheetSnapshot::VerticalBorders,
                        QRect(QPoint(0, top), QPoint(0, r.bottom())), leftEdge);
            }
            const QColor right = shownEdge(
                f.right, column + 1 < kMaxColumns ? formatAt(row, column + 1).left : none);
            if (right.isValid())
                box(SheetSnapshot::VerticalBorders,
                    QRect(QPoint(r.right(), top), QPoint(r.right(), r.bottom())), right);
            const QColor bottom =
                shownEdge(f.bottom, row + 1 < kMaxRows ? formatAt(row + 1, column).top : none);
            bottomLine.extend(bottom,
                              QRect(QPoint(left, r.bottom()), QPoint(r.right(), r.bottom())));
            // This is the area's first row, not the band's. For any other row, the line above is
            // the bottom line recorded with the row before, so the cuts between bands leave no
            // trace in the result.
            if (row == m_area.first.row) {
                const QColor topEdge =
                    shownEdge(f.top, row > 0 ? formatAt(row - 1, column).bottom : none);
                topLine.extend(topEdge, QRect(QPoint(left, 0), QPoint(r.right(), 0)));
            }
        }
        bottomLine.flush();
        topLine.flush();
    }

    const WorkbookData& m_book;
    const WorksheetData& m_sheet;
    CellRange m_area;
    // These edges belong to the snapshot that capture() is filling. append() does not touch them,
    // so workers can read them while bands are being joined.
    const std::vector<int>& m_x;
    const std::vector<int>& m_y;
    FontCache m_fonts; // a thread's own: measures are cached inside
    const std::map<int, Cell>* m_rowCells = nullptr;
    SheetSnapshot m_out;
};

namespace {
// The rows of a band: fewer are not worth handing to a thread.
constexpr int kRowsPerBand = 256;
} // namespace

// Even an empty snapshot has its end mark in each layer; append() needs it, as it drops the last
// mark of the whole before adding those of the band.
SheetSnapshot::SheetSnapshot() {
    for (auto& starts : m_starts)
        starts.push_back(0);
}

SheetSnapshot SheetSnapshot::capture(const WorkbookData& book, const WorksheetData& sheet,
                                     const CellRange& area, int threads) {
    // Shared state the threads only read from then on.
    registerFontSubstitutions();
    maxDigitWidth();

    SheetSnapshot whole;
    whole.m_columnEdges.reserve(size_t(area.last.column - area.first.column + 2));
    // Running sums: widths 64, 64 and 20 give the edges 0, 64, 128 and 148, where the 0 is the
    // member's initial value.
    for (int column = area.first.column; column <= area.last.column; ++column)
        whole.m_columnEdges.push_back(whole.m_columnEdges.back() + columnPixels(sheet, column));
    whole.m_rowEdges.reserve(size_t(area.last.row - area.first.row + 2));
    for (int row = area.first.row; row <= area.last.row; ++row)
        whole.m_rowEdges.push_back(whole.m_rowEdges.back() + rowPixels(sheet, row));

    const int rows = area.last.row - area.first.row + 1;
    if (rows <= 0 || area.last.column < area.first.column)
        return whole;
    if (threads <= 0)
        threads = QThread::idealThreadCount();
    // Bands of a few hundred rows are built by the workers in turn and joined here in order
    // as they come, each dropped once it is in: the largest sheet is held whole only once,
    // beside the few bands under way.
    const int bands = std::max(1, rows / kRowsPerBand);
    // One formula gives both a band's end and the next one's start, so no row is lost or taken
    // twice: 1,000 rows make 3 bands, starting 0, 333 and 666 rows into the area. The thread count
    // plays no part in the split.
    const auto bandRows = [&](int band) {
        return std::pair(area.first.row + int(qint64(rows) * band / bands),
                         area.first.row + int(qint64(rows) * (band + 1) / bands));
    };
    // One slot for each band, empty until a worker fills it; read and written under builtLock.
    std::vector<std::optional<SheetSnapshot>> built(static_cast<size_t>(bands));
    std::mutex builtLock;
    std::condition_variable bandBuilt;
    std::atomic<int> nextBand{0};
    const auto work = [&] {
        SnapshotBuilder builder(book, sheet, area, whole.m_columnEdges, whole.m_rowEdges);
        // The atomic counter gives each band to exactly one worker, and a worker that finishes
        // early takes the next one.
        for (int band = nextBand++; band < bands; band = nextBand++) {
            const auto [first, end] = bandRows(band);
            builder.build(first, end);
            SheetSnapshot done = builder.takeBand();
            {
                const std::lock_guard lock(builtLock);
                built[size_t(band)] = std::move(done);
            }
            bandBuilt.notify_all();
        }
    };
    // Declared after the lock, the slots and the counter, and so destroyed before them: a jthread
    // joins in its destructor, and until then the workers use all of these by reference.
    std::vector<std::jthread> workers;
    // At least one worker, and no more than there are bands to build.
    for (int worker = 0; worker < std::clamp(threads, 1, bands); ++worker)
        workers.emplace_back(work);
    for (int band = 0; band < bands; ++band) {
        std::optional<SheetSnapshot> next;
        {
            std::unique_lock lock(builtLock);
            // Bands may be finished out of order; waiting for this very one keeps the rows in
            // order. If it is built already, the wait returns at once.
            bandBuilt.wait(lock, [&] { return built[size_t(band)].has_value(); });
            next = std::move(built[size_t(band)]);
            // A moved-from optional still counts as having a value, so the slot is emptied
            // explicitly.
            built[size_t(band)].reset();
        }
        // The first band is the sample for the sizes of the whole. Where later rows hold more, the
        // lists grow as usual.
        if (band == 0) {
            const auto [first, end] = bandRows(0);
            whole.reserve(SnapshotBuilder::extrapolated(*next, end - first, rows));
        }
        // Done outside the lock, so that workers can hand in further bands meanwhile.
        SnapshotBuilder::append(*next, whole);
    }
    return whole;
}

void SheetSnapshot::reserve(const Sizes& sizes) {
    m_characters.reserve(qsizetype(sizes.characters));
    m_lines.reserve(sizes.lines);
    m_texts.reserve(sizes.texts);
    for (int layer = 0; layer < 4; ++layer) {
        // reserve() takes a total, so the marks already present are added; the other lists are
        // expected to be still empty.
        m_starts[layer].reserve(m_starts[layer].size() + sizes.starts[layer]);
        m_layers[layer].reserve(sizes.boxes[layer]);
    }
}

// Both ends are included: a bottom that lies exactly on an edge also brings in the row starting
// there. The snapshot must have at least one row, or the clamp has no valid range.
std::pair<int, int> SheetSnapshot::rowsBetween(double top, double bottom) const {
    // Row r covers [m_rowEdges[r], m_rowEdges[r + 1]).
    const auto rowAt = [this](double y) {
        // The row of y is the one before the first edge greater than y: with edges 0, 17, 34, 51,
        // a y of 17 finds edge 2 and so row 1. Positions above or below the area give the first or
        // last row.
        const auto next = std::upper_bound(m_rowEdges.begin(), m_rowEdges.end(), y,
                                           [](double value, int edge) { return value < edge; });
        return std::clamp(int(next - m_rowEdges.begin()) - 1, 0, rowCount() - 1);
    };
    return {rowAt(top), rowAt(bottom)};
}

// For Texts this list is empty, as those steps are in texts().
const std::vector<SheetSnapshot::Box>& SheetSnapshot::boxes(Layer layer) const {
    return m_layers[layer];
}

// The view points into m_characters, so it is valid only while the snapshot lives unchanged. The
// index is not checked.
QStringView SheetSnapshot::lineText(quint32 line) const {
    const Line& l = m_lines[line];
    return QStringView(m_characters).mid(l.offset, l.length);
}

// Turns the inclusive rows into a half-open range of steps: with marks 0, 2, 5, 5, rows 1 to 2
// give (2, 5), and row 2 alone gives the empty (5, 5). Rows past the end, or a last before first,
// also give an empty range.
std::pair<quint32, quint32> SheetSnapshot::stepsOfRows(Layer layer, int first, int last) const {
    const std::vector<quint32>& starts = m_starts[layer];
    first = std::clamp(first, 0, rowCount());
    last = std::clamp(last + 1, first, rowCount());
    return {starts[size_t(first)], starts[size_t(last)]};
}

} // namespace workbook
