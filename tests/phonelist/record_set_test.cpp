/*
 * Checks a record set through its public calls: a cursor that may have no current row, null kept
 * apart from empty text, and a limit on text length. Tests start from openSet, whose rows carry
 * their number from 1 in the first column, and then move the cursor to the row they need. Failures
 * are compared as message texts, which failureOf takes from the thrown RecordSetError.
 */
#include "phonelist/model/RecordSet.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const char* const kNoCurrent =
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.";

// Fields are defined before Open, and rows are added after it. openSet(3) holds "1", "2" and "3"
// in column A, while column B is never written. Tests that use these rows call MoveFirst instead
// of relying on where the last AddNew left the cursor.
std::unique_ptr<phonelist::RecordSet> openSet(int rows) {
    auto set = std::make_unique<phonelist::RecordSet>();
    set->AppendField(QStringLiteral("A"), phonelist::RecordSet::FieldType::VariableText, 1024,
                     phonelist::RecordSet::FieldAttributes::MayBeNull);
    set->AppendField(QStringLiteral("B"), phonelist::RecordSet::FieldType::VariableText, 1024,
                     phonelist::RecordSet::FieldAttributes::MayBeNull);
    set->SetCursorType(phonelist::RecordSet::CursorKind::Dynamic);
    set->Open();
    for (int i = 0; i < rows; ++i) {
        set->AddNew();
        set->Fields(0).SetValue(QString::number(i + 1));
    }
    return set;
}

// Catches RecordSetError alone, so another exception type still fails the test. The text returned
// without a throw equals no expected message, so a missing failure shows up as a mismatch.
std::string failureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const phonelist::RecordSetError& e) {
        return e.what();
    }
    return "no failure";
}

} // namespace

TEST(RecordSet, EmptySetIsAtEndAndMoveFirstFails) {
    auto set = openSet(0);
    EXPECT_TRUE(set->Eof());
    EXPECT_EQ(failureOf([&] { set->MoveFirst(); }), kNoCurrent);
}

TEST(RecordSet, OperationsNeedingACurrentRowFailWithoutOne) {
    for (bool afterDelete : {false, true}) {
        auto set = openSet(2);
        // Two ways lead to position -1: deleting row 0, or moving 2 on from row 0, which passes
        // the last index, 1.
        set->MoveFirst();
        if (afterDelete)
            set->Delete();
        else
            set->Move(2);
        ASSERT_EQ(set->CurrentPosition(), -1);
        EXPECT_EQ(failureOf([&] { (void)set->GetBookmark(); }), kNoCurrent) << afterDelete;
        EXPECT_EQ(failureOf([&] { (void)set->Fields(0).Value(); }), kNoCurrent) << afterDelete;
        EXPECT_EQ(failureOf([&] { set->Fields(1).SetValue(QStringLiteral("x")); }), kNoCurrent);
        EXPECT_EQ(failureOf([&] { set->Update(); }), kNoCurrent) << afterDelete;
        EXPECT_EQ(failureOf([&] { set->Delete(); }), kNoCurrent) << afterDelete;
    }
}

TEST(RecordSet, NullAndEmptyTextAreDifferent) {
    auto set = openSet(0);
    set->AddNew();
    EXPECT_EQ(set->Fields(1).Value(), phonelist::FieldValue());
    set->Fields(1).SetValue(QString());
    EXPECT_EQ(set->Fields(1).Value(), phonelist::FieldValue(QString()));
    EXPECT_NE(set->Fields(1).Value(), phonelist::FieldValue());
    set->Fields(1).SetValue(std::nullopt);
    EXPECT_FALSE(set->Fields(1).Value().has_value());
}

TEST(RecordSet, DeleteLeavesNoCurrentRowAndMoveNextReachesTheFollowingOne) {
    auto set = openSet(3);
    set->MoveFirst();
    set->MoveNext();
    // Deleting index 1 leaves "1" and "3" with neither current, and this gap is not the end.
    // MoveNext then lands on "3" rather than skipping it.
    set->Delete();
    EXPECT_EQ(set->RecordCount(), 2);
    EXPECT_FALSE(set->Eof());
    set->MoveNext();
    EXPECT_EQ(set->Fields(0).Value(), phonelist::FieldValue(QStringLiteral("3")));
}

TEST(RecordSet, BookmarksFollowTheirRows) {
    auto set = openSet(3);
    set->MoveFirst();
    set->MoveNext();
    const phonelist::RecordSet::Bookmark second = set->GetBookmark();
    set->MoveFirst();
    EXPECT_NE(set->GetBookmark(), second);
    set->Delete();
    set->SetBookmark(second);
    EXPECT_EQ(set->Fields(0).Value(), phonelist::FieldValue(QStringLiteral("2")));
    // Deleting "1" shifts row "2" from index 1 to index 0, yet the bookmark still finds it.
    EXPECT_EQ(set->CurrentPosition(), 0);
}

TEST(RecordSet, TextsLongerThanACellAreRefusedWithAMessage) {
    auto set = openSet(1);
    set->MoveFirst();
    set->Fields(0).SetValue(QString(phonelist::RecordSet::kMaxTextLength, 'x'));
    EXPECT_EQ(set->Fields(0).Value()->size(), phonelist::RecordSet::kMaxTextLength);
    const std::string failure = failureOf(
        [&] { set->Fields(0).SetValue(QString(phonelist::RecordSet::kMaxTextLength + 1, 'y')); });
    EXPECT_NE(failure.find("32,767"), std::string::npos) << failure;
    // A refused text leaves the earlier one in the cell.
    EXPECT_EQ(set->Fields(0).Value()->at(0), QChar('x'));
}

TEST(RecordSet, MovePastTheEndStopsAtTheEnd) {
    auto set = openSet(3);
    set->MoveFirst();
    set->Move(2);
    EXPECT_EQ(set->Fields(0).Value(), phonelist::FieldValue(QStringLiteral("3")));
    set->Move(1);
    EXPECT_TRUE(set->Eof());
    EXPECT_EQ(failureOf([&] { set->MoveNext(); }), kNoCurrent);
}
