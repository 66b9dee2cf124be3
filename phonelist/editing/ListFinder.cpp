#include "phonelist/editing/ListFinder.h"

namespace phonelist {
namespace {

bool isAscii(const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

const QString ListFinder::kNotFoundText = QStringLiteral("Not found");

QString ListFinder::fold(const QString& text) {
    // Most cells are plain ASCII, where folding is lower case; the list may be long.
    if (isAscii(text))
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar ch : decomposed) {
        const QChar::Category category = ch.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        kept += ch;
    }
    return kept.toCaseFolded();
}

FindResult ListFinder::findNext(const QString& text, CellPosition from) const {
    return find(text, from, true);
}

FindResult ListFinder::findPrevious(const QString& text, CellPosition from) const {
    return find(text, from, false);
}

FindResult ListFinder::find(const QString& text, CellPosition from, bool forward) const {
    const QString folded = fold(text);
    const qint64 columns = m_set.FieldCount();
    const qint64 cells = qint64(m_set.RecordCount()) * columns;
    if (folded.isEmpty() || cells == 0)
        return {};
    const bool inside = from.row >= 0 && from.row < m_set.RecordCount() && from.column >= 0 &&
                        from.column < columns;
    // Cells are numbered row by row; a start outside the list begins just before the first
    // cell (or just after the last one, going back).
    const qint64 start = inside ? from.row * columns + from.column : (forward ? -1 : cells);
    for (qint64 step = 1; step <= cells; ++step) {
        qint64 index = forward ? start + step : start - step;
        const bool wrapped = index < 0 || index >= cells;
        index = ((index % cells) + cells) % cells;
        const int row = int(index / columns);
        const int column = int(index % columns);
        if (matches(row, column, folded))
            return {true, {row, column}, wrapped && inside};
    }
    return {};
}

bool ListFinder::matches(int row, int column, const QString& folded) const {
    const FieldValue value = m_set.ValueAt(row, column);
    if (!value || value->isEmpty())
        return false;
    // An ASCII cell needs no decomposing, and comparing without case spares a copy.
    if (isAscii(*value))
        return value->contains(folded, Qt::CaseInsensitive);
    return fold(*value).contains(folded);
}

} // namespace phonelist
