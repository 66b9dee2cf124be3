/*
 * Turns address text such as "$B$4:C9" into zero-based, inclusive cell rectangles and back into
 * text. Each end of the text is read as a column, a row or both, and the ends must be of the same
 * kind to form a rectangle. The parser answers bad text with an empty optional; the three wrappers
 * that Application calls turn that into an error naming the object and member. Whole rows and
 * columns carry no mark of their own: they are recognised by the sheet limits they span, for
 * checking as well as for formatting.
 */
#include "workbook/automation/Address.h"

#include "workbook/automation/AutomationError.h"

#include <QStringList>

#include <algorithm>

#include <utility>

namespace workbook {
namespace {

// One end of an address: a column, a row, or both.
struct Reference {
    // -1 means the text did not give this part; parsed values are zero-based, so they cannot
    // collide with it.
    int row = -1;
    int column = -1;
};

// Only A to Z count, since the base-26 arithmetic on the letters would give nonsense for accented
// ones.
bool isLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

std::optional<Reference> parseReference(QStringView text) {
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    qint64 column = 0;
    const qsizetype lettersStart = i;
    for (; i < text.size() && isLetter(text[i]); ++i) {
        // A counts as 1 and Z as 26, so "AA" gives 1 * 26 + 1 = 27, stored below as index 26.
        column = column * 26 + (text[i].toUpper().unicode() - u'A' + 1);
        // Checked at each letter, so a long run of letters is refused before the number can
        // overflow.
        if (column > kMaxColumns)
            return std::nullopt;
    }
    const bool hasColumn = i > lettersStart;
    bool rowDollar = false;
    // A leading dollar was taken above, so one found here must stand between column and row: "$5"
    // passes, "$$5" does not.
    if (i < text.size() && text[i] == u'$') {
        if (!hasColumn)
            return std::nullopt;
        rowDollar = true;
        ++i;
    }
    qint64 row = 0;
    const qsizetype digitsStart = i;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        row = row * 10 + (text[i].unicode() - u'0');
        if (row > kMaxRows)
            return std::nullopt;
    }
    const bool hasRow = i > digitsStart;
    // Refuses leftover characters, empty text or a lone "$", a dollar with no row after it ("B$"),
    // and row 0.
    if (i != text.size() || (!hasColumn && !hasRow) || (rowDollar && !hasRow) ||
        (hasRow && row < 1))
        return std::nullopt;
    Reference ref;
    if (hasColumn)
        ref.column = int(column - 1);
    if (hasRow)
        ref.row = int(row - 1);
    return ref;
}

AutomationError badAddress(const QString& member, const QString& object, const QString& address,
                           const QString& kind) {
    // All four texts go in with one arg() call, so a "%1" typed in the address is left as it is.
    return AutomationError(
        QStringLiteral("Method '%1' of object '%2' failed: \"%3\" is not a valid %4.")
            .arg(member, object, address, kind));
}

// Empty text fails the test, where std::all_of alone would pass it.
bool allOf(const QString& text, bool (*test)(QChar)) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), test);
}

} // namespace

CellRange cellsAddress(const QString& address, const QString& object) {
    const auto area = parseAddress(address);
    if (!area)
        throw badAddress(QStringLiteral("Range"), object, address, QStringLiteral("address"));
    return *area;
}

CellRange rowsAddress(const QString& address, const QString& object) {
    const QString text = address.trimmed();
    const bool number = allOf(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
    // A lone number is doubled, "5" to "5:5", because the parser takes a whole row only as a pair.
    const auto area = parseAddress(number ? text + u':' + text : text);
    // The test is on the area, not the spelling: a cell range that reaches from the first to the
    // last column passes too.
    if (!area || !spansAllColumns(*area))
        throw badAddress(QStringLiteral("Rows"), object, address, QStringLiteral("row address"));
    return *area;
}

CellRange columnsAddress(const QString& address, const QString& object) {
    const QString text = address.trimmed();
    const bool letters = allOf(text, [](QChar c) { return isLetter(c); });
    const auto area = parseAddress(letters ? text + u':' + text : text);
    if (!area || !spansAllRows(*area))
        throw badAddress(QStringLiteral("Columns"), object, address,
                         QStringLiteral("column address"));
    return *area;
}

CellRange wholeSheet() {
    return {{0, 0}, {kMaxRows - 1, kMaxColumns - 1}};
}

std::optional<CellRange> parseAddress(const QString& address) {
    const QString trimmed = address.trimmed();
    const QStringList parts = trimmed.split(u':');
    if (parts.size() > 2 || trimmed.isEmpty())
        return std::nullopt;
    auto first = parseReference(parts.front());
    // A single reference serves as both ends, so "B2" becomes a one-cell range.
    auto last = parts.size() == 2 ? parseReference(parts.back()) : first;
    if (!first || !last)
        return std::nullopt;
    const bool firstCell = first->row >= 0 && first->column >= 0;
    const bool lastCell = last->row >= 0 && last->column >= 0;
    CellRange range;
    // Both ends must be cells, both columns or both rows. Mixed ends such as "A1:B", and a lone
    // "A" or "5", end in the last branch.
    if (firstCell && lastCell) {
        range = {{first->row, first->column}, {last->row, last->column}};
    } else if (parts.size() == 2 && first->row < 0 && last->row < 0) {
        range = {{0, first->column}, {kMaxRows - 1, last->column}};
    } else if (parts.size() == 2 && first->column < 0 && last->column < 0) {
        range = {{first->row, 0}, {last->row, kMaxColumns - 1}};
    } else {
        return std::nullopt;
    }
    // Rows and columns are ordered separately, so "C2:B9" becomes B2:C9.
    if (range.first.row > range.last.row)
        std::swap(range.first.row, range.last.row);
    if (range.first.column > range.last.column)
        std::swap(range.first.column, range.last.column);
    return range;
}

QString columnName(int column) {
    QString name;
    // There is no zero digit, hence the n - 1. Index 26 starts at n = 27, which gives "A" and
    // leaves n = 1, which gives another "A": "AA".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

bool spansAllRows(const CellRange& range) {
    return range.first.row == 0 && range.last.row == kMaxRows - 1;
}

bool spansAllColumns(const CellRange& range) {
    return range.first.column == 0 && range.last.column == kMaxColumns - 1;
}

QString formatAddress(const CellRange& range) {
    const auto cell = [](const CellAddress& a) {
        return QStringLiteral("$%1$%2").arg(columnName(a.column)).arg(a.row + 1);
    };
    // The whole sheet spans both ways, so it matches neither short form and is written as its two
    // corner cells.
    if (spansAllRows(range) && !spansAllColumns(range))
        return QStringLiteral("$%1:$%2").arg(columnName(range.first.column),
                                             columnName(range.last.column));
    if (spansAllColumns(range) && !spansAllRows(range))
        return QStringLiteral("$%1:$%2").arg(range.first.row + 1).arg(range.last.row + 1);
    if (range.first == range.last)
        return cell(range.first);
    return cell(range.first) + u':' + cell(range.last);
}

} // namespace workbook
