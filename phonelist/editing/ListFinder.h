#pragma once

#include "phonelist/model/RecordSet.h"

#include <QString>

// Finding a text in the list's cells, row by row and left to right in each row, ignoring case
// and accents ("muller" finds "Müller"), wrapping round at either end.
namespace phonelist {

struct CellPosition {
    int row = -1;
    int column = -1;
    bool operator==(const CellPosition&) const = default;
};

struct FindResult {
    bool found = false;
    CellPosition cell;
    // The search went past the end (or the start) of the list to reach the cell.
    bool wrapped = false;
};

class ListFinder {
public:
    // What the find bar shows when a search finds nothing.
    static const QString kNotFoundText;

    // The text as searches compare it: compatibility-decomposed, combining marks dropped,
    // case-folded.
    static QString fold(const QString& text);

    explicit ListFinder(const RecordSet& set) : m_set(set) {}

    // The first matching cell after `from`, or from the first cell when `from` lies outside
    // the list. `from` itself is tried last, so a lone match is found again. An empty text
    // finds nothing.
    FindResult findNext(const QString& text, CellPosition from) const;
    // The same, backwards: the last matching cell before `from`, or from the last cell.
    FindResult findPrevious(const QString& text, CellPosition from) const;

private:
    FindResult find(const QString& text, CellPosition from, bool forward) const;
    bool matches(int row, int column, const QString& folded) const;

    const RecordSet& m_set;
};

} // namespace phonelist
