/*
 * Checks a text search over the cells of a contact table: how texts are folded before comparison,
 * and which cell a search in either direction stops at. A small table is built in memory, a finder
 * is set on it, and searches run from given positions whose results are compared by cell and by
 * whether the search went round the end. A position is a row and a column counted from 0, and
 * -1,-1 means no cell yet. The finder is given the table by reference, so the table is kept in a
 * local for as long as the finder is used.
 */
#include "phonelist/editing/ListFinder.h"
#include "phonelist/store/PhoneListStore.h"

#include <gtest/gtest.h>

using phonelist::CellPosition;
using phonelist::ListFinder;

namespace {

// Three rows; the columns not named are null.
std::unique_ptr<phonelist::RecordSet> sampleList() {
    auto set = phonelist::createPhoneListTable();
    // Row 1 has an empty text in column 1 and columns 3 to 7 stay null, so searches cross both
    // kinds of blank cell.
    const char* rows[3][3] = {
        {"Müller", "Jürgen", "Flat 2"},
        {"MULLER", "", "Café Row"},
        {"Smith", "Zoë", "crème brûlée lane"},
    };
    for (const auto& row : rows) {
        set->AddNew();
        for (int c = 0; c < 3; ++c)
            set->Fields(c).SetValue(QString::fromUtf8(row[c]));
    }
    return set;
}

} // namespace

TEST(ListFinder, FoldsCaseAndAccents) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"Müller", "muller"}, {"ÉCOLE", "ecole"},     {"Zoë", "zoe"},     {"Ångström", "angstrom"},
        {"ﬁle", "file"},      {"ΣΊΣΥΦΟΣ", "σισυφοσ"}, {"plain", "plain"},
    };
    // Folding can change the length, as the one-character ligature becomes "fi", and a capital
    // sigma ending a word must give σ, not ς.
    for (const auto& c : cases)
        EXPECT_EQ(ListFinder::fold(QString::fromUtf8(c.text)).toStdString(), c.folded) << c.text;
}

TEST(ListFinder, NextAndPreviousWrapRoundTheList) {
    auto set = sampleList();
    ListFinder finder(*set);
    const struct {
        const char* text;
        CellPosition from;
        bool forward;
        CellPosition expected;
        bool wrapped;
    } cases[] = {
        {"muller", {-1, -1}, true, {0, 0}, false},  {"muller", {0, 0}, true, {1, 0}, false},
        {"MÜLLER", {1, 0}, true, {0, 0}, true}, // past the end, round to the top
        {"muller", {-1, -1}, false, {1, 0}, false}, {"muller", {1, 0}, false, {0, 0}, false},
        {"muller", {0, 0}, false, {1, 0}, true}, // before the start, round to the bottom
        {"zoe", {2, 1}, true, {2, 1}, true},     // the only match is found again
        {"cafe", {0, 3}, true, {1, 2}, false},      {"CRÈME", {0, 0}, true, {2, 2}, false},
        {"brulee", {2, 7}, true, {2, 2}, true},     {"jurg", {2, 2}, false, {0, 1}, false},
        {"2", {0, 0}, true, {0, 2}, false},
    };
    // The start cell is tried last: "muller" from 0,0 goes on to 1,0, while "zoe" from 2,1 comes
    // back to 2,1 with wrapped set. Going back from -1,-1 begins at the last cell and does not
    // count as wrapping.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const phonelist::FindResult result =
            c.forward ? finder.findNext(text, c.from) : finder.findPrevious(text, c.from);
        ASSERT_TRUE(result.found) << c.text;
        EXPECT_EQ(result.cell, c.expected)
            << c.text << " from " << c.from.row << "," << c.from.column;
        EXPECT_EQ(result.wrapped, c.wrapped) << c.text;
    }
}

TEST(ListFinder, NotFound) {
    auto set = sampleList();
    ListFinder finder(*set);
    EXPECT_FALSE(finder.findNext(QStringLiteral("nobody"), {0, 0}).found);
    EXPECT_FALSE(finder.findPrevious(QStringLiteral("nobody"), {-1, -1}).found);
    // A null search text must find nothing, although it could be taken as part of any cell.
    EXPECT_FALSE(finder.findNext(QString(), {0, 0}).found);
    auto empty = phonelist::createPhoneListTable();
    EXPECT_FALSE(ListFinder(*empty).findNext(QStringLiteral("a"), {-1, -1}).found);
}
