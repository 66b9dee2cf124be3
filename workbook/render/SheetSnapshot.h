#pragma once

#include "workbook/model/SheetModel.h"

#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringView>

#include <vector>

namespace workbook {

// What an area of a sheet shows at 100 %, kept as a compact list of drawing steps grouped by
// row: fills, texts with their lines already broken and placed, and border lines. It is what
// paintRange() would draw, taken in one pass over the sheet, so that a viewer draws any part
// of a sheet of 65,536 rows by looking up the rows it shows instead of replaying the whole.
class SheetSnapshot {
public:
    // A filled rectangle: a run of cell fills, or one border line one pixel thick.
    struct Box {
        QRect rect;
        QRgb color = 0;
        bool operator==(const Box&) const = default;
    };
    struct Line {
        quint32 offset = 0; // into characters()
        quint32 length = 0;
        bool operator==(const Line&) const = default;
    };
    // The drawn lines of one cell text, left-aligned at x, one baseline every lineStep pixels.
    struct Text {
        QRect bounds; // all the text may cover: its cell widened by its run-on
        QRect clip;   // null when every line fits and nothing is cut
        double x = 0;
        double firstBaseline = 0;
        double lineStep = 0;
        quint32 firstLine = 0; // into lines()
        quint32 lineCount = 0;
        quint16 font = 0; // into fonts()
        QRgb color = 0;
        bool operator==(const Text&) const = default;
    };
    enum Layer { Fills, Texts, HorizontalBorders, VerticalBorders };

    SheetSnapshot();

    // The area as paintRange() paints it. The rows are split over up to `threads` threads
    // (0: as many as the process may run at once); the result does not depend on it.
    static SheetSnapshot capture(const WorkbookData& book, const WorksheetData& sheet,
                                 const CellRange& area, int threads = 0);

    QSize size() const { return {m_columnEdges.back(), m_rowEdges.back()}; }
    int rowCount() const { return int(m_rowEdges.size()) - 1; }
    int columnCount() const { return int(m_columnEdges.size()) - 1; }
    // Where each column (row) starts, in pixels from the area's top left; the end last.
    const std::vector<int>& columnEdges() const { return m_columnEdges; }
    const std::vector<int>& rowEdges() const { return m_rowEdges; }
    // The rows, counted from the area's first, that reach from top to bottom (pixels).
    std::pair<int, int> rowsBetween(double top, double bottom) const;

    const std::vector<FontFormat>& fonts() const { return m_fonts; }
    const std::vector<Box>& boxes(Layer layer) const;
    const std::vector<Text>& texts() const { return m_texts; }
    const std::vector<Line>& lines() const { return m_lines; }
    const QString& characters() const { return m_characters; }
    QStringView lineText(quint32 line) const;
    // Steps of rows [first, last] of a layer: indices into boxes() or texts().
    std::pair<quint32, quint32> stepsOfRows(Layer layer, int first, int last) const;

    bool operator==(const SheetSnapshot&) const = default;

private:
    friend class SnapshotBuilder;
    friend class SnapshotReader;

    // What the bands of a capture add up to, counted before they are joined.
    struct Sizes {
        size_t characters = 0, lines = 0, texts = 0;
        size_t starts[4] = {}, boxes[4] = {};
    };
    void reserve(const Sizes& sizes);

    std::vector<int> m_columnEdges{0};
    std::vector<int> m_rowEdges{0};
    std::vector<FontFormat> m_fonts;
    std::vector<Box> m_layers[4];     // Fills, (unused), HorizontalBorders, VerticalBorders
    std::vector<quint32> m_starts[4]; // per layer: the first step of each row, then the end
    std::vector<Text> m_texts;
    std::vector<Line> m_lines;
    QString m_characters;
};

} // namespace workbook
