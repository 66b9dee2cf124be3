/*
 * Checks the translation between address text such as "B4:I34" and CellRange, in both directions.
 * Tables of valid and invalid texts drive parseAddress, while the tests after them cover
 * columnName, formatAddress and the helpers that report a bad address as an AutomationError.
 * parseAddress itself signals refusal with an empty optional, so a result is tested before it is
 * used.
 */
#include "workbook/automation/Address.h"
#include "workbook/automation/AutomationError.h"

#include <gtest/gtest.h>

namespace {

using workbook::CellRange;

// The range holds first and last cell as {row, column}, counted from 0 and both included: "B4:I4"
// is {{3, 1}, {3, 8}}.
struct AddressCase {
    const char* text;
    CellRange range;
};

class ValidAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ValidAddress, NamesTheArea) {
    const auto parsed = workbook::parseAddress(QString::fromLatin1(GetParam().text));
    ASSERT_TRUE(parsed.has_value()) << GetParam().text;
    EXPECT_EQ(*parsed, GetParam().range) << GetParam().text;
}

// Whole columns and rows are expected to reach these last indexes, so the table follows the sheet
// limits.
constexpr int kLastRow = workbook::kMaxRows - 1;
constexpr int kLastColumn = workbook::kMaxColumns - 1;

// Corners given in reverse come back ordered, as "I34:B4" shows. IV is 9 * 26 + 22 = 256, hence
// index 255.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ValidAddress,
    ::testing::Values(AddressCase{"B2", {{1, 1}, {1, 1}}}, AddressCase{"B2:B2", {{1, 1}, {1, 1}}},
                      AddressCase{"B4:I4", {{3, 1}, {3, 8}}}, AddressCase{"b6", {{5, 1}, {5, 1}}},
                      AddressCase{"$B$4:$I$34", {{3, 1}, {33, 8}}},
                      AddressCase{"I34:B4", {{3, 1}, {33, 8}}},
                      AddressCase{"A:A", {{0, 0}, {kLastRow, 0}}},
                      AddressCase{"B:I", {{0, 1}, {kLastRow, 8}}},
                      AddressCase{"1:1", {{0, 0}, {0, kLastColumn}}},
                      AddressCase{"5:5", {{4, 0}, {4, kLastColumn}}},
                      AddressCase{"IV65536", {{kLastRow, kLastColumn}, {kLastRow, kLastColumn}}},
                      AddressCase{"AA10", {{9, 26}, {9, 26}}}));

class InvalidAddress : public ::testing::TestWithParam<const char*> {};

TEST_P(InvalidAddress, IsRefused) {
    EXPECT_FALSE(workbook::parseAddress(QString::fromLatin1(GetParam())).has_value()) << GetParam();
}

// IW1 and A65537 lie one past the last column and row. A lone "B" or "5" is refused here, though
// columnsAddress and rowsAddress accept them.
INSTANTIATE_TEST_SUITE_P(Addresses, InvalidAddress,
                         ::testing::Values("", "B", "5", "B0", "IW1", "A65537", "A1:B", "A:1",
                                           "A1:B2:C3", "$$A1", "A$", "1A", "B 2", "A1:", "-1:1",
                                           "R1C1"));

TEST(Address, ColumnNames) {
    EXPECT_EQ(workbook::columnName(0), "A");
    EXPECT_EQ(workbook::columnName(8), "I");
    // Letters have no zero digit: after Z at 25, index 26 starts again with AA.
    EXPECT_EQ(workbook::columnName(25), "Z");
    EXPECT_EQ(workbook::columnName(26), "AA");
    EXPECT_EQ(workbook::columnName(255), "IV");
}

TEST(Address, WrittenBackInAbsoluteForm) {
    EXPECT_EQ(workbook::formatAddress(*workbook::parseAddress("b4:i34")), "$B$4:$I$34");
    EXPECT_EQ(workbook::formatAddress(*workbook::parseAddress("B6")), "$B$6");
    EXPECT_EQ(workbook::formatAddress(*workbook::parseAddress("A:C")), "$A:$C");
    EXPECT_EQ(workbook::formatAddress(*workbook::parseAddress("5:5")), "$5:$5");
}

TEST(Address, RowsAndColumnsTakeTheirShortForms) {
    EXPECT_EQ(workbook::rowsAddress("5", "_Worksheet"), *workbook::parseAddress("5:5"));
    EXPECT_EQ(workbook::columnsAddress("B", "_Worksheet"), *workbook::parseAddress("B:B"));
    // A cell is no row and a row is no column, so a valid address of the wrong kind throws too.
    EXPECT_THROW(workbook::rowsAddress("B2", "_Worksheet"), workbook::AutomationError);
    EXPECT_THROW(workbook::columnsAddress("1:1", "_Worksheet"), workbook::AutomationError);
}

TEST(Address, RefusalNamesMemberObjectAndText) {
    try {
        workbook::cellsAddress("Q0", "_Application");
        FAIL() << "no error";
    } catch (const workbook::AutomationError& e) {
        EXPECT_EQ(e.description(),
                  "Method 'Range' of object '_Application' failed: \"Q0\" is not a valid address.");
    }
}

} // namespace
