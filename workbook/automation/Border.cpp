/*
 * Reads and sets the line on one edge of a range, knowing that either of the two cells meeting at
 * an edge may hold it. sidesOf() turns an edge into strips of cell sides: the range's own and, for
 * outer edges, those of the cells just outside. Setters check their value and pass a small change
 * to apply(), which clears the outside sides and then changes the range's own. Getters use
 * shown(), which looks at one cell and falls back on its outside neighbour.
 */
#include "workbook/automation/Border.h"

#include "workbook/automation/Address.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/FormatEditor.h"
#include "workbook/automation/Workbook.h"

#include <vector>

namespace workbook {
namespace {

enum class Side { Left, Top, Right, Bottom };

// Returns a reference into the format, so callers can write through it; the format must outlive
// its use.
BorderEdge& sideOf(CellFormat& f, Side side) {
    switch (side) {
    case Side::Left:
        return f.left;
    case Side::Top:
        return f.top;
    case Side::Right:
        return f.right;
    case Side::Bottom:
        break;
    }
    return f.bottom;
}

// One side of every cell in an area.
struct Strip {
    CellRange area;
    Side side;
};

// Keeps the area's rows and replaces its columns. first may come out greater than last, which
// means an empty strip; shown() and apply() both deal with that case.
CellRange columnsOf(const CellRange& area, int first, int last) {
    return {{area.first.row, first}, {area.last.row, last}};
}

CellRange rowsOf(const CellRange& area, int first, int last) {
    return {{first, area.first.column}, {last, area.last.column}};
}

// The sides that draw an edge of the area, and the sides of the neighbours outside it that
// show on the same line.
struct EdgeSides {
    std::vector<Strip> own;
    std::vector<Strip> neighbours;
};

EdgeSides sidesOf(const CellRange& a, int edge) {
    EdgeSides sides;
    switch (edge) {
    case kEdgeLeft:
        sides.own.push_back({columnsOf(a, a.first.column, a.first.column), Side::Left});
        // At column 0 there is no cell outside, so the neighbour list stays empty; the other three
        // outer edges have the same guard at their sheet limit.
        if (a.first.column > 0)
            sides.neighbours.push_back(
                {columnsOf(a, a.first.column - 1, a.first.column - 1), Side::Right});
        break;
    case kEdgeRight:
        sides.own.push_back({columnsOf(a, a.last.column, a.last.column), Side::Right});
        if (a.last.column < kMaxColumns - 1)
            sides.neighbours.push_back(
                {columnsOf(a, a.last.column + 1, a.last.column + 1), Side::Left});
        break;
    case kEdgeTop:
        sides.own.push_back({rowsOf(a, a.first.row, a.first.row), Side::Top});
        if (a.first.row > 0)
            sides.neighbours.push_back({rowsOf(a, a.first.row - 1, a.first.row - 1), Side::Bottom});
        break;
    case kEdgeBottom:
        sides.own.push_back({rowsOf(a, a.last.row, a.last.row), Side::Bottom});
        if (a.last.row < kMaxRows - 1)
            sides.neighbours.push_back({rowsOf(a, a.last.row + 1, a.last.row + 1), Side::Top});
        break;
    case kInsideVertical:
        // An inner line belongs to the cells on both of its sides. For B2:D9, columns 1 to 3, this
        // takes the right sides of columns 1 and 2 and the left sides of 2 and 3. Both lie within
        // the range, so there are no neighbours.
        sides.own.push_back({columnsOf(a, a.first.column, a.last.column - 1), Side::Right});
        sides.own.push_back({columnsOf(a, a.first.column + 1, a.last.column), Side::Left});
        break;
    // Any value not listed above is treated as the inside horizontal edge.
    default:
        sides.own.push_back({rowsOf(a, a.first.row, a.last.row - 1), Side::Bottom});
        sides.own.push_back({rowsOf(a, a.first.row + 1, a.last.row), Side::Top});
        break;
    }
    return sides;
}

QString edgeName(int edge) {
    switch (edge) {
    case kEdgeLeft:
        return QStringLiteral("left edge");
    case kEdgeTop:
        return QStringLiteral("top edge");
    case kEdgeBottom:
        return QStringLiteral("bottom edge");
    case kEdgeRight:
        return QStringLiteral("right edge");
    case kInsideVertical:
        return QStringLiteral("inside vertical edge");
    default:
        return QStringLiteral("inside horizontal edge");
    }
}

} // namespace

Border::Border(Range range, int edge) : m_range(std::move(range)), m_edge(edge) {}

// Answers for the whole edge from the first cell of the first strip, so an edge whose cells differ
// reports only that cell's line.
BorderEdge Border::shown(Operation operation) const {
    const WorksheetData& sheet = m_range.data(operation);
    const FormatTable& formats = m_range.workbook()->data().formats;
    const CellRange a = m_range.area();
    const EdgeSides sides = sidesOf(a, m_edge);
    const Strip& own = sides.own.front();
    // A one-column range has no inside vertical edge: its strip would run from column c to c - 1.
    // Reading gives a default edge here, while setting throws in apply().
    if (own.area.first.row > own.area.last.row || own.area.first.column > own.area.last.column)
        return {};
    // A copy, because sideOf() needs a format it could change and the table is read-only here.
    CellFormat format = formats.at(sheet.formatAt(own.area.first.row, own.area.first.column));
    const BorderEdge mine = sideOf(format, own.side);
    // The range's own line wins over the neighbour's. Inside edges have no neighbours, so their
    // own side is the answer even without a line.
    if (mine.lineStyle != kLineStyleNone || sides.neighbours.empty())
        return mine;
    const Strip& next = sides.neighbours.front();
    CellFormat neighbour = formats.at(sheet.formatAt(next.area.first.row, next.area.first.column));
    return sideOf(neighbour, next.side);
}

int Border::LineStyle() const {
    return shown(Operation::BorderLineStyle).lineStyle;
}

void Border::SetLineStyle(int style) const {
    WorksheetData& sheet = m_range.data(Operation::BorderLineStyle);
    if (style != kLineStyleContinuous && style != kLineStyleNone)
        throw AutomationError(QStringLiteral("Unable to set the LineStyle property of the Border "
                                             "class: %1 is not a line style this sheet draws "
                                             "(1 continuous or -4142 none).")
                                  .arg(style));
    // Removing the line resets the whole edge, colour included; setting a continuous line keeps
    // the colour the edge already had.
    apply(sheet, QStringLiteral("LineStyle"), [style](BorderEdge& e) {
        if (style == kLineStyleNone)
            e = BorderEdge{};
        else
            e.lineStyle = style;
    });
}

int Border::ColorIndex() const {
    return shown(Operation::BorderColorIndex).colorIndex;
}

void Border::SetColorIndex(int index) const {
    WorksheetData& sheet = m_range.data(Operation::BorderColorIndex);
    // Checked before apply(), so a refused index leaves the range and its neighbours untouched.
    if (!((index >= 1 && index <= 56) || index == kColorIndexAutomatic))
        throw AutomationError(QStringLiteral("Unable to set the ColorIndex property of the "
                                             "Border class: %1 is not a colour index (1 to 56 "
                                             "or automatic).")
                                  .arg(index));
    apply(sheet, QStringLiteral("ColorIndex"), [index](BorderEdge& e) {
        e.colorIndex = index;
        // Giving a colour to an edge without a line also draws one. This covers a line held only
        // by the neighbour: apply() clears that one, and the range's own side takes over with the
        // new colour.
        if (e.lineStyle == kLineStyleNone)
            e.lineStyle = kLineStyleContinuous;
    });
}

void Border::apply(WorksheetData& sheet, const QString& property,
                   const std::function<void(BorderEdge&)>& change) const {
    const CellRange a = m_range.area();
    const bool oneColumn = a.first.column == a.last.column;
    const bool oneRow = a.first.row == a.last.row;
    // Thrown before any format changes. Without it the strips below would have their first column
    // or row after their last.
    if ((m_edge == kInsideVertical && oneColumn) || (m_edge == kInsideHorizontal && oneRow))
        throw AutomationError(QStringLiteral("Unable to set the %1 property of the Border class: "
                                             "the range %2 has no %3.")
                                  .arg(property, formatAddress(a), edgeName(m_edge)));
    WorkbookData& book = m_range.workbook()->data();
    const EdgeSides sides = sidesOf(a, m_edge);
    // Setting the left edge of C3 clears the right side of B3. This matters for removal as well: a
    // line left on B3 would still be found by shown().
    for (const Strip& strip : sides.neighbours)
        changeFormat(book, sheet, strip.area,
                     [&](CellFormat& f) { sideOf(f, strip.side) = BorderEdge{}; });
    // For inside edges the change runs on both strips, so the two cells at each inner line agree.
    for (const Strip& strip : sides.own)
        changeFormat(book, sheet, strip.area,
                     [&](CellFormat& f) { change(sideOf(f, strip.side)); });
}

} // namespace workbook
