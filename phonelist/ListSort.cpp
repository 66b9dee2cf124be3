#include "phonelist/ListSort.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

namespace phonelist::listsort {

QVector<int> sortedOrder(const RecordSet& set, int column, Qt::SortOrder direction,
                         const QLocale& locale) {
    const int count = set.RecordCount();
    // The C locale collates by code points, without numbers or accents; English collation is
    // the language-neutral default order.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setNumericMode(true);
    // A key per row turns each of the n log n comparisons into a byte comparison.
    std::vector<std::optional<QCollatorSortKey>> keys(count);
    for (int r = 0; r < count; ++r) {
        const FieldValue value = set.ValueAt(r, column);
        if (value && !value->isEmpty())
            keys[r] = collator.sortKey(*value);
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

} // namespace phonelist::listsort
