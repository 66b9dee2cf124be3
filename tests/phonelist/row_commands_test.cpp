/*
 * Runs the row commands (insert below, delete, delete all) against a list held in memory and
 * checks the resulting rows, the current row, the dialogs and the drawing locks. Tests fill the
 * list through makeTable or loadPhoneList, queue an answer where a question is due, and then call
 * a command. The answer must be queued first, since the question appears inside the call. Scripted
 * dialogs record the boxes shown, and the fixture's callbacks record locks and binds, so results
 * are read from those records and from the table.
 */
#include "phonelist/editing/RowCommands.h"

#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"

#include <QFile>

#include <new>

#include <gtest/gtest.h>

using namespace phonelist;

namespace {

const QString kErrorCaption = QStringLiteral("Application Error");
// The second button of a Yes/No box is No, so the preselected answer is the one that changes
// nothing.
constexpr int kQuestionStyle = core::YesNo | core::Question | core::DefaultButton2;

// The row commands on a list of the test's own, without a window: the parts a window lends
// are recorded instead.
class RowCommandsTest : public ::testing::Test {
protected:
    // Declaration order matters: members are built from top to bottom, services takes env and
    // dialogs, and commands takes list and services.
    tests::FreshEnvironment env;
    tests::ScriptedDialogs dialogs;
    core::Services services = tests::quietServices(env, dialogs);
    // Stands for the row the view shows; -1 means none. The lambda below reads it when called, so
    // a test can change it between commands.
    int shown = -1;
    // One entry per call, true for locking and false for unlocking, so both number and order can
    // be compared.
    QList<bool> locks;
    int binds = 0;
    PhoneList list;
    RowCommands commands{list, services,
                         RowCommands::WindowParts{[this] { return shown; },
                                                  [this](bool locked) { locks << locked; },
                                                  [this] { ++binds; }}};

    // Fetched from the list at each use because deleteAll and makeTable can put another table in
    // its place; a reference held over such a call would not follow the change.
    phonelist::RecordSet& table() { return list.table(); }

    // A table of the given last names, each row's home number its position from 1, the row
    // `current` current (none when the table is empty).
    void makeTable(const QStringList& lastNames, int current = 0) {
        // The rows are built in a separate table and handed to the list complete, so nothing of
        // the list's earlier table remains. {"A", "B"} gives home numbers 555-1 and 555-2, which
        // later show where a row came from.
        std::unique_ptr<phonelist::RecordSet> rows = createPhoneListTable();
        for (int r = 0; r < lastNames.size(); ++r) {
            rows->AddNew();
            rows->Fields(0).SetValue(lastNames[r]);
            rows->Fields(4).SetValue(QStringLiteral("555-%1").arg(r + 1));
        }
        if (!lastNames.isEmpty())
            rows->SetCurrentPosition(current);
        list.replaceTable(std::move(rows));
    }

    QStringList lastNames() {
        QStringList names;
        for (int r = 0; r < table().RecordCount(); ++r)
            names << table().ValueAt(r, 0).value_or(QStringLiteral("<null>"));
        return names;
    }

    // The lines of the error reports of `location` among the boxes, in order.
    QList<int> reportedLines(const QString& location) const {
        QList<int> lines;
        const QString marker = location + QStringLiteral(" at line ");
        for (const auto& box : dialogs.boxes) {
            const qsizetype at = box.text.indexOf(marker);
            if (box.caption == kErrorCaption && at >= 0)
                lines << box.text.mid(at + marker.size(), 3).toInt();
        }
        return lines;
    }
};

} // namespace

TEST_F(RowCommandsTest, InsertGoesBelowTheCurrentRowAndMakesTheNewRowCurrent) {
    const struct {
        const char* name;
        QStringList before;
        int current;
        QStringList after;
    } cases[] = {
        {"middle", {"A", "B", "C", "D", "E"}, 2, {"A", "B", "C", "", "D", "E"}},
        {"first", {"A", "B", "C"}, 0, {"A", "", "B", "C"}},
        {"last", {"A", "B", "C"}, 2, {"A", "B", "C", ""}},
        {"only", {"A"}, 0, {"A", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeTable(c.before, c.current);
        commands.insertBelowSelectedRow();
        EXPECT_EQ(lastNames(), c.after);
        EXPECT_EQ(table().CurrentPosition(), c.current + 1);
        for (int col = 0; col < kColumnCount; ++col)
            EXPECT_EQ(table().ValueAt(c.current + 1, col), phonelist::FieldValue(QString())) << col;
        // Every other row keeps its texts, the home number included.
        for (int r = 0; r < table().RecordCount(); ++r) {
            if (r == c.current + 1)
                continue;
            // Rows up to the current one stay put, so row 1 has 555-2; rows below the new one
            // moved down by one. In the "middle" case "D" went from index 3 to 4 and still has
            // 555-4, so there the index equals the number.
            const int from = r <= c.current ? r + 1 : r;
            EXPECT_EQ(table().ValueAt(r, 4),
                      phonelist::FieldValue(QStringLiteral("555-%1").arg(from)));
        }
    }
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_TRUE(locks.isEmpty()) << "an insertion takes no drawing lock";
}

TEST_F(RowCommandsTest, InsertKeepsNulls) {
    makeTable({"A", "B"}, 0);
    // Column 2 of "B" is null; inserting below row 0 pushes "B" to index 2, where the null has to
    // arrive without turning into an empty text.
    table().SetValueAt(1, 2, std::nullopt);
    commands.insertBelowSelectedRow();
    EXPECT_EQ(table().ValueAt(2, 2), phonelist::FieldValue()) << "a null stays null";
    EXPECT_EQ(table().ValueAt(2, 4), phonelist::FieldValue(QStringLiteral("555-2")));
}

TEST_F(RowCommandsTest, InsertOnAnEmptyTableAddsOneCurrentRow) {
    makeTable({});
    commands.insertBelowSelectedRow();
    ASSERT_EQ(table().RecordCount(), 1);
    for (int c = 0; c < kColumnCount; ++c)
        EXPECT_EQ(table().ValueAt(0, c), phonelist::FieldValue(QString()));
    EXPECT_EQ(table().CurrentPosition(), 0);
    EXPECT_TRUE(dialogs.boxes.empty());
}

// After a deletion the table has no current row: the insertion goes below the row the view
// shows, or below the last row when it shows none or one that is gone.
TEST_F(RowCommandsTest, InsertWithoutACurrentRowGoesBelowTheShownRow) {
    // Deleting "B" leaves "A", "C" and "D" at indices 0 to 2. Shown row 1 is then "C", so the new
    // row lands at index 2; shown row 3 no longer exists and counts as none, so the new row goes
    // to the end.
    const struct {
        int shown;
        QStringList after;
    } cases[] = {
        {1, {"A", "C", "", "D"}},
        {0, {"A", "", "C", "D"}},
        {-1, {"A", "C", "D", ""}},
        {3, {"A", "C", "D", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        makeTable({"A", "B", "C", "D"}, 1);
        dialogs.answerNext(core::Yes);
        commands.deleteSelectedRow();
        ASSERT_EQ(table().CurrentPosition(), -1);
        shown = c.shown;
        commands.insertBelowSelectedRow();
        EXPECT_EQ(lastNames(), c.after);
    }
    EXPECT_TRUE(reportedLines(QStringLiteral("Form1.PushButton2_Click")).isEmpty());
}

TEST_F(RowCommandsTest, InsertOnAFullSheetIsRefusedWithAMessage) {
    // Just the count is stored, without row texts; loading still yields that many rows, which
    // saves adding them one by one.
    env.store().saveSetting(QStringLiteral("RowCount"), QString::number(kMaxRows));
    loadPhoneList(env.store(), list);
    ASSERT_EQ(table().RecordCount(), kMaxRows);
    commands.insertBelowSelectedRow();
    EXPECT_EQ(table().RecordCount(), kMaxRows);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("65532")));
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Information"));
}

TEST_F(RowCommandsTest, DeleteAsksWithTheLastNameAndDoesWhatTheAnswerSays) {
    const struct {
        int answer;
        int current;
        QStringList after;
    } cases[] = {
        {core::No, 1, {"Abbott", "Baker", "Carter"}},
        {core::Yes, 1, {"Abbott", "Carter"}},
        {core::Yes, 2, {"Abbott", "Baker"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        dialogs.boxes.clear();
        locks.clear();
        makeTable({"Abbott", "Baker", "Carter"}, c.current);
        const QString lastName = table().ValueAt(c.current, 0).value_or(QString());
        dialogs.answerNext(c.answer);
        // Hooks are used up one per box: the first runs at the question, the second at the "Row
        // deleted." message. The second is registered just for Yes, since No brings no further box
        // and the hook would be left over for the next case.
        bool lockedWhileAsking = false;
        dialogs.onNextBox([&](const auto&) { lockedWhileAsking = !locks.isEmpty(); });
        bool deletedBeforeMessage = false;
        if (c.answer == core::Yes)
            dialogs.onNextBox(
                [&](const auto&) { deletedBeforeMessage = table().RecordCount() == 2; });
        commands.deleteSelectedRow();
        EXPECT_EQ(lastNames(), c.after);
        ASSERT_GE(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].text,
                  QStringLiteral("Do you really want delete this row ?\r\n(%1)").arg(lastName));
        EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Question"));
        EXPECT_EQ(dialogs.boxes[0].style, kQuestionStyle);
        EXPECT_FALSE(lockedWhileAsking);
        if (c.answer == core::No) {
            EXPECT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_TRUE(locks.isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.boxes.size(), 2u);
        EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("Row deleted."));
        EXPECT_EQ(dialogs.boxes[1].caption, QStringLiteral("Information"));
        EXPECT_EQ(dialogs.boxes[1].style, core::Information);
        EXPECT_TRUE(deletedBeforeMessage);
        EXPECT_EQ(locks, (QList<bool>{true, false})) << "drawing is locked for the deletion only";
    }
}

TEST_F(RowCommandsTest, DeleteQuestionShowsEmptyParenthesesForNoLastName) {
    // Row 0 has an empty last name and row 1 a null one; both give the same question.
    for (int row : {0, 1}) {
        makeTable({"", "Baker"}, row);
        table().SetValueAt(1, 0, std::nullopt);
        dialogs.answerNext(core::No);
        commands.deleteSelectedRow();
        EXPECT_EQ(dialogs.boxes.back().text,
                  QStringLiteral("Do you really want delete this row ?\r\n()"));
    }
}

TEST_F(RowCommandsTest, DeleteOnAnEmptyTableReportsLine228AndDeletesNothing) {
    makeTable({});
    commands.deleteSelectedRow();
    // With nothing to delete there is no question: the single box is the error report, and its
    // line number is part of the expected text.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, kErrorCaption);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(
        QStringLiteral("in Quenwick11/29/2013.Form1.PushButton2_Click at line 228")));
    EXPECT_TRUE(locks.isEmpty());
}

TEST_F(RowCommandsTest, DeleteAllGivesTheClosingsCountOfEmptyRowsAndBindsTheNewTable) {
    // What the load reads: the count of the last closing, else the one an older store kept,
    // else the first start's.
    const struct {
        // A null pointer leaves the setting unwritten. "12" wins over "13"; "0" is a valid count
        // and does not fall back to "3"; without a closing count "7" applies; with neither, 30.
        const char* closed;
        const char* rows;
        int emptyRows;
    } cases[] = {{"12", "13", 12}, {"0", "3", 0}, {nullptr, "7", 7}, {nullptr, nullptr, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.emptyRows);
        // Removing the file and reopening the store keeps settings of the case before from
        // surviving; the "0" of the second case would otherwise still count in the third, which
        // writes no ClosedRowCount. The services are then pointed at the reopened store.
        QFile::remove(env.settingsFile());
        env.reopenStore();
        services.store = env.sharedStore();
        if (c.closed)
            env.store().saveSetting(QStringLiteral("ClosedRowCount"), QLatin1String(c.closed));
        if (c.rows)
            env.store().saveSetting(QStringLiteral("RowCount"), QLatin1String(c.rows));
        loadPhoneList(env.store(), list);
        // One row replaces the loaded ones, so the count after clearing cannot come from the
        // current table but from what the load remembered.
        makeTable({"Kept until cleared"});
        const phonelist::RecordSet* before = &table();
        // The counter runs on over the cases, so the increase is compared, not the total.
        const int bindsBefore = binds;
        dialogs.boxes.clear();
        dialogs.answerNext(core::Yes);
        commands.deleteAll();
        ASSERT_EQ(dialogs.boxes.size(), 1u) << "no error report";
        EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Do you really want clear ?"));
        EXPECT_EQ(dialogs.boxes[0].style, kQuestionStyle);
        EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Question"));
        EXPECT_NE(&table(), before);
        EXPECT_EQ(table().RecordCount(), c.emptyRows);
        for (int r = 0; r < c.emptyRows; ++r)
            ASSERT_EQ(table().ValueAt(r, 0), phonelist::FieldValue(QString()));
        EXPECT_EQ(table().CurrentPosition(), c.emptyRows ? 0 : -1);
        EXPECT_EQ(binds, bindsBefore + 1);
    }
}

TEST_F(RowCommandsTest, DeleteAllAfterWritesGivesTheCountOfTheLastClosing) {
    loadPhoneList(env.store(), list);
    makeTable(QStringList(12, QStringLiteral("Closed")));
    savePhoneListAtClosing(env.store(), list);
    EXPECT_EQ(env.store().getSetting(QStringLiteral("ClosedRowCount")), QStringLiteral("12"));
    // An ordinary save moves RowCount to 13 and leaves ClosedRowCount at 12. Clearing follows the
    // latter, so it gives 12 rows.
    makeTable(QStringList(13, QStringLiteral("Written since")));
    savePhoneList(env.store(), list);
    ASSERT_EQ(env.store().getSetting(QStringLiteral("RowCount")), QStringLiteral("13"));
    EXPECT_EQ(env.store().getSetting(QStringLiteral("ClosedRowCount")), QStringLiteral("12"));
    dialogs.answerNext(core::Yes);
    commands.deleteAll();
    EXPECT_EQ(table().RecordCount(), 12);
    // A later start reads the same count back.
    PhoneList next;
    loadPhoneList(env.store(), next);
    // Still 13, since deleteAll changed the table in memory without writing its 12 rows to the
    // store.
    EXPECT_EQ(next.table().RecordCount(), 13);
    EXPECT_EQ(next.closedRowCount(), 12);
}

TEST_F(RowCommandsTest, CommandsChangeOnlyTheListTheyWereGiven) {
    PhoneList other;
    other.replaceTable(createPhoneListTable());
    other.table().AddNew();
    other.table().Fields(0).SetValue(QStringLiteral("Elsewhere"));
    const phonelist::RecordSet* othersTable = &other.table();
    makeTable({"Abbott", "Baker"});
    commands.insertBelowSelectedRow();
    ASSERT_EQ(lastNames(), (QStringList{"Abbott", "", "Baker"}));
    dialogs.answerNext(core::Yes);
    commands.deleteAll();
    // No closing count was loaded or set in this test, so the default of 30 applies.
    ASSERT_EQ(table().RecordCount(), 30);
    EXPECT_EQ(&other.table(), othersTable);
    EXPECT_EQ(other.table().RecordCount(), 1);
    EXPECT_EQ(other.table().ValueAt(0, 0), phonelist::FieldValue(QStringLiteral("Elsewhere")));
}

TEST_F(RowCommandsTest, DeleteAllAnsweredNoKeepsTheTable) {
    makeTable({"Abbott", "Baker"});
    const phonelist::RecordSet* before = &table();
    dialogs.answerNext(core::No);
    commands.deleteAll();
    EXPECT_EQ(&table(), before);
    EXPECT_EQ(lastNames(), (QStringList{"Abbott", "Baker"}));
    EXPECT_EQ(binds, 0);
}

TEST_F(RowCommandsTest, DeleteAllWhoseNewTableFailsGoesOnWithTheOldOneReportingEachLine) {
    // This count decides how many empty rows are added: two, so the old table ends with 2 + 2 = 4
    // rows.
    list.setClosedRowCount(2);
    makeTable({"Abbott", "Baker"});
    const phonelist::RecordSet* before = &table();
    commands.setTableMaker(
        []() -> std::unique_ptr<phonelist::RecordSet> { throw std::bad_alloc(); });
    dialogs.answerNext(core::Yes);
    commands.deleteAll();
    // The old table is open, so defining its fields and opening it fail in turn; the rows
    // are still added to it and the view is bound again.
    EXPECT_EQ(reportedLines(QStringLiteral("Form1.PushButton3_Click")),
              (QList<int>{102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122}));
    ASSERT_GE(dialogs.boxes.size(), 2u);
    EXPECT_TRUE(dialogs.boxes[1].text.startsWith(QStringLiteral("std::bad_alloc\r\n")));
    EXPECT_EQ(&table(), before);
    EXPECT_EQ(lastNames(), (QStringList{"Abbott", "Baker", "", ""}));
    // The first row ends up current, not the last one added.
    EXPECT_EQ(table().CurrentPosition(), 0);
    EXPECT_EQ(binds, 1);
}
