#include "phonelist/editing/ListSort.h"
#include "phonelist/store/PhoneListStore.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Texts of the column under test, with the row's number kept in another column to tell rows
// apart; std::nullopt is a null cell.
const std::optional<const char*> kTexts[] = {
    "Flat 10", "Ödön", "",      "Adams", "Émile",  std::nullopt,
    "Flat 2",  "Eve",  "Adams", "Zoe",   "flat 1",
};
// Row numbers in sorted order: equal texts (rows 3 and 8, "Adams") keep their order both ways,
// and the empty cells (rows 2 and 5) come last both ways, in their order.
const QVector<int> kAscending = {3, 8, 4, 7, 10, 6, 0, 1, 9, 2, 5};
const QVector<int> kDescending = {9, 1, 0, 6, 10, 7, 4, 3, 8, 2, 5};

std::unique_ptr<phonelist::RecordSet> listWithTextsIn(int column) {
    auto set = phonelist::createPhoneListTable();
    const int idColumn = column == 0 ? 1 : 0;
    for (int r = 0; r < int(std::size(kTexts)); ++r) {
        set->AddNew();
        set->Fields(idColumn).SetValue(QString::number(r));
        if (kTexts[r])
            set->Fields(column).SetValue(QString::fromUtf8(*kTexts[r]));
    }
    return set;
}

QVector<int> idsInOrder(const phonelist::RecordSet& set, int column, const QVector<int>& order) {
    const int idColumn = column == 0 ? 1 : 0;
    QVector<int> ids;
    for (int position : order)
        ids.append(set.ValueAt(position, idColumn)->toInt());
    return ids;
}

} // namespace

TEST(ListSort, EveryColumnBothWays) {
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    for (int column = 0; column < 8; ++column) {
        auto set = listWithTextsIn(column);
        EXPECT_EQ(idsInOrder(*set, column,
                             phonelist::sortedOrder(*set, column, Qt::AscendingOrder, locale)),
                  kAscending)
            << column;
        EXPECT_EQ(idsInOrder(*set, column,
                             phonelist::sortedOrder(*set, column, Qt::DescendingOrder, locale)),
                  kDescending)
            << column;
    }
}

TEST(ListSort, FollowsTheLocale) {
    // Swedish puts Ö after Z; English sorts it with O.
    auto set = phonelist::createPhoneListTable();
    for (const char* text : {"Ödön", "Zoe", "Olsen"}) {
        set->AddNew();
        set->Fields(0).SetValue(QString::fromUtf8(text));
    }
    using phonelist::sortedOrder;
    EXPECT_EQ(sortedOrder(*set, 0, Qt::AscendingOrder, QLocale(QLocale::English)),
              (QVector<int>{0, 2, 1}));
    EXPECT_EQ(sortedOrder(*set, 0, Qt::AscendingOrder, QLocale(QLocale::Swedish)),
              (QVector<int>{2, 1, 0}));
}

TEST(ListSort, TheCLocaleStillComparesNumbersAndAccents) {
    auto set = listWithTextsIn(3);
    EXPECT_EQ(
        idsInOrder(*set, 3, phonelist::sortedOrder(*set, 3, Qt::AscendingOrder, QLocale::c())),
        kAscending);
}

TEST(ListSort, PlainRowsSortAsTheTableDoes) {
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    for (int column = 0; column < 8; ++column) {
        auto set = listWithTextsIn(column);
        const phonelist::ContactRows rows = phonelist::contactRowsOf(*set);
        for (const Qt::SortOrder direction : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            EXPECT_EQ(
                idsInOrder(*set, column, phonelist::sortedOrder(rows, column, direction, locale)),
                direction == Qt::AscendingOrder ? kAscending : kDescending)
                << column;
        }
    }
}
