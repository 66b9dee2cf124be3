/*
 * Checks the sheets of a workbook: deleting, selecting and renaming them, and what becomes of
 * handles to them. Tests act through the active workbook's Sheets collection, which counts from 1,
 * and compare with the stored sheets, which count from 0. Refusals go through errorOf, which turns
 * the expected AutomationError into its text so that the wording can be checked.
 */
#include "workbook/automation/Application.h"
#include "workbook/automation/AutomationError.h"
#include "workbook/automation/Workbook.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using workbook::AutomationError;

// If nothing is thrown, it records a failure and returns an empty text, so the caller goes on and
// its own check fails too. Exceptions of other types pass through.
QString errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AutomationError& e) {
        return e.description();
    }
    ADD_FAILURE() << "no AutomationError";
    return {};
}

class SheetsTest : public ::testing::Test {
protected:
    std::shared_ptr<workbook::Application> app = workbook::Application::create();
    // Without a count the workbook gets three sheets, Sheet1 to Sheet3, which the tests below rely
    // on.
    std::shared_ptr<workbook::Workbook> book = app->Workbooks().Add();
};

TEST_F(SheetsTest, DeletingAllButOneLeavesTheFirstToBeRenamed) {
    // Read once before the loop, because the count drops with each deletion. With three sheets it
    // is 2.
    const int extra = app->Sheets().Count() - 1;
    // Position 2 is right every time: once a sheet is deleted, the next one moves up into its
    // place.
    for (int i = 0; i < extra; ++i)
        app->Sheets().Item(2).Delete();
    ASSERT_EQ(app->Sheets().Count(), 1);
    app->Sheets().Item(app->Sheets().Count()).SetName("Phone List");
    EXPECT_EQ(book->data().sheets.size(), 1u);
    EXPECT_EQ(book->data().sheets[0].name, "Phone List");
    EXPECT_EQ(app->ActiveSheet().Name(), "Phone List");
}

TEST_F(SheetsTest, TheLastSheetCannotBeDeleted) {
    app->Sheets().Item(3).Delete();
    app->Sheets().Item(2).Delete();
    EXPECT_TRUE(errorOf([&] {
                    app->Sheets().Item(1).Delete();
                }).contains("must contain at least one sheet"));
    EXPECT_EQ(app->Sheets().Count(), 1);
}

TEST_F(SheetsTest, AHandleStaysOnItsSheetAndRefusesUseOnceItIsDeleted) {
    const auto third = app->Sheets().Item(3);
    const auto second = app->Sheets().Item(2);
    const auto range = second.Range("B2");
    second.Delete();
    // The handle follows its sheet and not its position: Sheet3 keeps its name while its index
    // drops from 3 to 2.
    EXPECT_EQ(third.Name(), "Sheet3");
    EXPECT_EQ(third.Index(), 2);
    EXPECT_TRUE(errorOf([&] { second.Name(); }).contains("has been deleted"));
    // A range taken earlier depends on its sheet and is refused along with it.
    EXPECT_TRUE(errorOf([&] { range.SetFormulaR1C1("x"); }).contains("has been deleted"));
    EXPECT_TRUE(errorOf([&] { second.Delete(); }).contains("has been deleted"));
    EXPECT_TRUE(errorOf([&] { app->Sheets().Item(3); }).contains("Subscript out of range"));
}

TEST_F(SheetsTest, DeletingTheActiveSheetActivatesItsNeighbour) {
    app->Sheets().Item(3).Select();
    app->Sheets().Item(3).Delete();
    // The last sheet has no right neighbour, so the one to its left takes over. Below, the first
    // sheet goes and the one to its right does, at index 0.
    EXPECT_EQ(app->ActiveSheet().Name(), "Sheet2");
    app->Sheets().Item(1).Select();
    app->Sheets().Item(1).Delete();
    EXPECT_EQ(app->ActiveSheet().Name(), "Sheet2");
    EXPECT_EQ(book->data().activeSheet, 0);
}

TEST_F(SheetsTest, SelectingASheetMakesItActive) {
    app->Sheets().Item(2).Select();
    EXPECT_EQ(app->ActiveSheet().Name(), "Sheet2");
    EXPECT_EQ(book->ActiveSheet().Name(), "Sheet2");
    app->Range("C3").Select();
    // Each sheet keeps its own active cell, so selecting on Sheet2 leaves Sheet1 at A1.
    EXPECT_EQ(book->data().sheets[1].activeCell, (workbook::CellAddress{2, 2}));
    EXPECT_EQ(book->data().sheets[0].activeCell, (workbook::CellAddress{0, 0}));
}

TEST_F(SheetsTest, ARangeOnAnInactiveSheetCannotBeSelected) {
    const auto other = app->Sheets().Item(2).Range("B2");
    EXPECT_TRUE(errorOf([&] { other.Select(); }).contains("not the active one"));
}

class BadSheetName : public SheetsTest, public ::testing::WithParamInterface<QString> {};

TEST_P(BadSheetName, IsRefusedAndTheOldNameStays) {
    const auto sheet = app->Sheets().Item(1);
    const QString text = errorOf([&] { app->Sheets().Item(1).SetName(GetParam()); });
    EXPECT_TRUE(text.startsWith("Unable to set the Name property")) << text.toStdString();
    EXPECT_EQ(sheet.Name(), "Sheet1");
}

// Empty, one character too long, a forbidden character, a quote at either end, or a name in use.
// SHEET3 shows that case makes no difference to the last.
INSTANTIATE_TEST_SUITE_P(Names, BadSheetName,
                         ::testing::Values(QString(), QString(32, u'x'), "a:b", "a\\b", "a/b",
                                           "a?b", "a*b", "[a]", "'quoted", "quoted'", "Sheet2",
                                           "SHEET3"));

TEST_F(SheetsTest, NamesUpToThirtyOneCharactersOfAnyKindAreTaken) {
    const QString longest(31, u'n');
    app->Sheets().Item(1).SetName(longest);
    EXPECT_EQ(app->Sheets().Item(1).Name(), longest);
    app->Sheets().Item(2).SetName(QStringLiteral("Téléphone – Ω 1"));
    EXPECT_EQ(app->Sheets().Item(2).Name(), QStringLiteral("Téléphone – Ω 1"));
    // Only the case changes here. The check for names in use must leave out the sheet being
    // renamed, or it would clash with itself.
    app->Sheets().Item(2).SetName(QStringLiteral("téléphone – ω 1"));
    EXPECT_EQ(app->Sheets().Item(2).Name(), QStringLiteral("téléphone – ω 1"));
}

} // namespace
