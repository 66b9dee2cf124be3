#include "phonelist/editing/ListSort.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace phonelist {
namespace {

// `textAt(r)` is row r's text in the sorted column; an empty text sorts as a null does.
QVector<int> orderOf(int count, const std::function<QString(int)>& textAt, Qt::SortOrder direction,
                     const QLocale& locale) {
    // The C locale collates by code points, without numbers or accents; English collation is
    // the language-neutral default order.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setNumericMode(true);
    // A key per row turns each of the n log n comparisons into a byte comparison.
    std::vector<std::optional<QCollatorSortKey>> keys(count);
    for (int r = 0; r < count; ++r) {
        const QString text = textAt(r);
        if (!text.isEmpty())
            keys[r] = collator.sortKey(text);
    }
    QVector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    const bool descending = direction == Qt::DescendingOrder;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto& ka = keys[a];
        const auto& kb = keys[b];
        if (!ka || !kb)
            return ka.has_value() && !kb.has_value();
        const int compared = ka->compare(*kb);
        return descending ? compared > 0 : compared < 0;
    });
    return order;
}

} // namespace

QVector<int> sortedOrder(const RecordSet& set, int column, Qt::SortOrder direction,
                         const QLocale& locale) {
    return orderOf(
        set.RecordCount(), [&](int r) { return set.ValueAt(r, column).value_or(QString()); },
        direction, locale);
}

QVector<int> sortedOrder(const ContactRows& rows, int column, Qt::SortOrder direction,
                         const QLocale& locale) {
    return orderOf(
        int(rows.size()), [&](int r) { return rows[r][size_t(column)]; }, direction, locale);
}

} // namespace phonelist
