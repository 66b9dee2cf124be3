/*
 * Checks a buffer of nullable texts addressed by row and column, both counted from 1, with columns
 * up to 8. Writing to the row after the last one adds it, so rows have to be filled in order.
 * Places outside these bounds throw std::out_of_range.
 */
#include "phonelist/model/RowBuffer.h"

#include "phonelist/model/PhoneListTable.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(RowBuffer, GrowsRowByRowAndKeepsNullsApartFromEmptyTexts) {
    phonelist::RowBuffer buffer;
    buffer.set(1, 1, QStringLiteral("a"));
    buffer.set(1, 8, QString());
    buffer.set(2, 3, std::nullopt);
    EXPECT_EQ(buffer.rows(), 2);
    EXPECT_EQ(buffer.at(1, 1), phonelist::FieldValue(QStringLiteral("a")));
    EXPECT_EQ(buffer.at(1, 8), phonelist::FieldValue(QString()));
    // Writing one cell creates the whole row; its unwritten cells read as null.
    EXPECT_EQ(buffer.at(1, 2), phonelist::FieldValue());
    EXPECT_EQ(buffer.at(2, 3), phonelist::FieldValue());
}

TEST(RowBuffer, PlacesOutsideTheRowsAndColumnsAreOutOfRange) {
    phonelist::RowBuffer buffer;
    buffer.set(1, 1, QStringLiteral("x"));
    // With one row present, {1, 9} is one column too far and {2, 1} one row too far for reading,
    // though row 2 could be written next.
    const struct {
        int row;
        int column;
    } outside[] = {{0, 1}, {-1, 1}, {1, 0}, {1, 9}, {2, 1}};
    for (const auto& place : outside)
        EXPECT_THROW((void)buffer.at(place.row, place.column), std::out_of_range)
            << place.row << "," << place.column;
    EXPECT_THROW(buffer.set(3, 1, QString()), std::out_of_range) << "rows are written in turn";
    EXPECT_THROW(buffer.set(0, 1, QString()), std::out_of_range);
    EXPECT_THROW(buffer.set(1, 9, QString()), std::out_of_range);
}

TEST(RowBuffer, HoldsOneRowMoreThanTheSheetAndNoMore) {
    phonelist::RowBuffer buffer(phonelist::kMaxRows + 1);
    for (int row = 1; row <= phonelist::kMaxRows + 1; ++row)
        buffer.set(row, 1, QString());
    EXPECT_EQ(buffer.rows(), phonelist::kMaxRows + 1);
    EXPECT_THROW(buffer.set(phonelist::kMaxRows + 2, 1, QString()), std::out_of_range);
    // Without this flag, a call that throws nothing would skip the catch block and its text check
    // unnoticed.
    bool thrown = false;
    try {
        (void)buffer.at(phonelist::kMaxRows + 2, 1);
    } catch (const std::out_of_range& failure) {
        thrown = true;
        EXPECT_STREQ(failure.what(), "Subscript out of range");
    }
    EXPECT_TRUE(thrown);
}
