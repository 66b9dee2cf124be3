/*
 * Stores shared cell formats and answers lookups on the plain sheet data. Formats are passed
 * around as indices: intern turns a format into one, finding an equal entry through hashOf, and
 * formatAt returns one for FormatTable::at to resolve. Entries are only appended, so an index
 * stays valid as the table grows.
 */
#include "workbook/model/SheetModel.h"

#include <QHash>
#include <QRegularExpression>

namespace workbook {
namespace {
void mix(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

void mixEdge(size_t& seed, const BorderEdge& edge) {
    mix(seed, size_t(edge.lineStyle));
    mix(seed, size_t(edge.colorIndex));
}
} // namespace

size_t hashOf(const CellFormat& f) {
    size_t seed = qHash(f.font.name);
    mix(seed, std::hash<double>()(f.font.size));
    mix(seed, size_t(f.font.bold) | size_t(f.font.italic) << 1 | size_t(f.wrapText) << 2 |
                  size_t(f.locked) << 3 | size_t(f.formulaHidden) << 4);
    mix(seed, size_t(f.font.colorIndex));
    mix(seed, size_t(f.fillColorIndex));
    mixEdge(seed, f.left);
    mixEdge(seed, f.top);
    mixEdge(seed, f.right);
    mixEdge(seed, f.bottom);
    return seed;
}

FormatTable::FormatTable() {
    // Cell::format and sheetFormat start as 0, so the default format has to be interned first.
    intern(CellFormat{});
}

int FormatTable::intern(const CellFormat& format) {
    const size_t hash = hashOf(format);
    auto [begin, end] = m_byHash.equal_range(hash);
    for (auto it = begin; it != end; ++it) {
        // Different formats can share a hash, so a candidate is compared in full before its index
        // is reused.
        if (m_formats[size_t(it->second)] == format)
            return it->second;
    }
    const int index = int(m_formats.size());
    m_formats.push_back(format);
    m_byHash.emplace(hash, index);
    return index;
}

int WorksheetData::formatAt(int row, int column) const {
    // An existing cell decides alone, even with format 0; only rows and columns can pass the
    // question on, with -1.
    if (auto r = cells.find(row); r != cells.end()) {
        if (auto c = r->second.find(column); c != r->second.end())
            return c->second.format;
    }
    if (auto r = rows.find(row); r != rows.end() && r->second.format >= 0)
        return r->second.format;
    if (auto c = columns.find(column); c != columns.end() && c->second.format >= 0)
        return c->second.format;
    return sheetFormat;
}

std::optional<std::pair<int, int>> titleRowSpan(const QString& rows) {
    static const QRegularExpression span(QStringLiteral("^\\$?(\\d{1,7}):\\$?(\\d{1,7})$"));
    const QRegularExpressionMatch match = span.match(rows);
    if (!match.hasMatch())
        return std::nullopt;
    // "$4:$5" gives {3, 4}; "0:3" gives a first row of -1 and "5:4" a reversed span, so both yield
    // nothing.
    const int first = match.captured(1).toInt() - 1;
    const int last = match.captured(2).toInt() - 1;
    if (first < 0 || first > last)
        return std::nullopt;
    return std::pair{first, last};
}

} // namespace workbook
