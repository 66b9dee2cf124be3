/*
 * Checks the undoable commands that change the phone list: each must leave exactly the expected
 * rows and current row, and undo must restore what was there before. A table of cases pairs a
 * function that makes a command with one that applies the same change to a captured ListState; one
 * test runs each case on a fresh list, another runs them in a row on one list under a model.
 * QUndoStack runs a command when it is pushed and owns it from then on. The other tests cover
 * pasting, importing and sorting, and the problem() functions that tell beforehand why a command
 * can't be carried out.
 */
#include "core/Dialogs.h"
#include "phonelist/editing/ClipboardText.h"
#include "phonelist/editing/ListCommands.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/PhoneListStore.h"

#include <QAbstractItemModelTester>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

using namespace phonelist;
using phonelist::ListState;
using phonelist::RowValues;

namespace {

const QString E; // an empty text, as the program's own new cells hold

// Five rows; column 0 holds names to sort by, the last column is null in rows 1 and 3.
std::unique_ptr<phonelist::RecordSet> sampleList() {
    auto set = createPhoneListTable();
    const char* names[] = {"Carter", "adams", "Baker", "Zed", ""};
    for (int r = 0; r < 5; ++r) {
        set->AddNew();
        set->Fields(0).SetValue(QString::fromUtf8(names[r]));
        // Each text names its own place, such as "r2c3", so a cell that ends up elsewhere shows in
        // a failure.
        for (int c = 1; c < 7; ++c)
            set->Fields(c).SetValue(QStringLiteral("r%1c%2").arg(r).arg(c));
        // Rows 1 and 3 never get a value here, which leaves the null that some cases turn into an
        // empty text.
        if (r % 2 == 0)
            set->Fields(7).SetValue(QStringLiteral("r%1@example.org").arg(r));
    }
    return set;
}

// A row as the commands add it: empty texts, not nulls. The comparisons tell the two apart.
RowValues emptyRow() {
    return RowValues(kColumnCount, E);
}

std::string describe(const ListState& state) {
    QString out = QStringLiteral("current %1:").arg(state.current);
    for (const RowValues& row : state.rows) {
        out += QStringLiteral(" [");
        // A null is spelled out, since it would otherwise look the same as an empty text in a
        // failure message.
        for (const phonelist::FieldValue& value : row)
            out += value ? *value + QLatin1Char('|') : QStringLiteral("null|");
        out += QLatin1Char(']');
    }
    return out.toStdString();
}

struct Case {
    const char* name;
    // The row made current before the command runs; -1 stands for none.
    int currentBefore;
    // Returns a bare pointer because the undo stack takes ownership when the command is pushed.
    std::function<ListCommand*(phonelist::RecordSet&)> make;
    // The rows and current row the command must leave, from those before it.
    std::function<void(ListState&)> expect;
    // Whether the command counts as changing texts. Inserting, deleting and sorting don't, while
    // edits, pastes, clearing and imports do.
    bool changesCellTexts;
};

// The row numbers fit the five rows of sampleList(), but AllStepsUndoneInTurnGiveBackTheFirstList
// also runs these commands one after another on a single list. A case added or moved there meets
// the rows its predecessors left, and must still be a real change, because a command dropped as no
// step would put the stack out of line with the captured states.
const Case kCases[] = {
    {"edit a cell", 0,
     [](phonelist::RecordSet& s) { return new CellEditCommand(s, 2, 3, QStringLiteral("new")); },
     [](ListState& x) {
         x.rows[2][3] = QStringLiteral("new");
         x.current = 2;
     },
     true},
    {"edit a null cell to empty", 1,
     [](phonelist::RecordSet& s) { return new CellEditCommand(s, 3, 7, E); },
     [](ListState& x) {
         // The cell is null before, so this is a change although both look empty.
         x.rows[3][7] = E;
         x.current = 3;
     },
     true},
    {"insert in the middle", 2, [](phonelist::RecordSet& s) { return new InsertRowCommand(s, 3); },
     [](ListState& x) {
         // The new row takes index 3 and pushes the old row 3 down, and it becomes the current
         // row.
         x.rows.insert(3, emptyRow());
         x.current = 3;
     },
     false},
    {"insert below the last row", 4,
     [](phonelist::RecordSet& s) { return new InsertRowCommand(s, 5); },
     [](ListState& x) {
         // An index equal to the number of rows is valid and means below the last one.
         x.rows.append(emptyRow());
         x.current = 5;
     },
     false},
    {"insert at the top", -1, [](phonelist::RecordSet& s) { return new InsertRowCommand(s, 0); },
     [](ListState& x) {
         x.rows.prepend(emptyRow());
         x.current = 0;
     },
     false},
    {"delete a middle row", 2, [](phonelist::RecordSet& s) { return new DeleteRowCommand(s, 2); },
     [](ListState& x) { x.rows.removeAt(2); }, false},
    {"delete the last row", 4, [](phonelist::RecordSet& s) { return new DeleteRowCommand(s, 4); },
     [](ListState& x) {
         // Index 4 is gone, so the current row moves up to the new last one. After deleting a
         // middle row the index stays and points at the row that followed.
         x.rows.removeAt(4);
         x.current = 3;
     },
     false},
    {"delete all to three rows", 3,
     [](phonelist::RecordSet& s) { return new DeleteAllCommand(s, 3); },
     [](ListState& x) {
         // The number given to the command is how many empty rows remain, with the first of them
         // current.
         x.rows = {emptyRow(), emptyRow(), emptyRow()};
         x.current = 0;
     },
     false},
    {"delete all to none", 3, [](phonelist::RecordSet& s) { return new DeleteAllCommand(s, 0); },
     [](ListState& x) {
         // With no rows left there is no current row either.
         x.rows.clear();
         x.current = -1;
     },
     false},
    {"paste inside", 0,
     [](phonelist::RecordSet& s) {
         return new PasteCommand(s, 1, 2, {{"a", "b"}, {"c", ""}});
     },
     [](ListState& x) {
         // The block lies row by row from row 1, column 2. Its empty text overwrites the old one
         // instead of leaving the cell alone.
         x.rows[1][2] = QStringLiteral("a");
         x.rows[1][3] = QStringLiteral("b");
         x.rows[2][2] = QStringLiteral("c");
         x.rows[2][3] = E;
         x.current = 1;
     },
     true},
    {"paste growing the list", 0,
     [](phonelist::RecordSet& s) {
         return new PasteCommand(s, 3, 6, {{"p", "q"}, {"r", "s"}, {"t", "u"}, {"v", "w"}});
     },
     [](ListState& x) {
         // Four rows from row 3 reach row 6, so the list needs seven rows and grows by two. The
         // columns left of the paste hold empty texts in these new rows.
         x.rows.append(emptyRow());
         x.rows.append(emptyRow());
         const char* texts[4][2] = {{"p", "q"}, {"r", "s"}, {"t", "u"}, {"v", "w"}};
         for (int i = 0; i < 4; ++i) {
             x.rows[3 + i][6] = QString::fromUtf8(texts[i][0]);
             x.rows[3 + i][7] = QString::fromUtf8(texts[i][1]);
         }
         x.current = 3;
     },
     true},
    {"paste below the last row", 2,
     [](phonelist::RecordSet& s) {
         return new PasteCommand(s, 5, 0, {{"new", "row"}});
     },
     [](ListState& x) {
         RowValues row = emptyRow();
         row[0] = QStringLiteral("new");
         row[1] = QStringLiteral("row");
         x.rows.append(row);
         x.current = 5;
     },
     true},
    {"clear a block", 4,
     [](phonelist::RecordSet& s) {
         // The four numbers are top row, left column, rows and columns: rows 1 to 3 and columns 5
         // to 7.
         return new ClearCellsCommand(s, {1, 5, 3, 3});
     },
     [](ListState& x) {
         for (int r = 1; r <= 3; ++r)
             for (int c = 5; c <= 7; ++c)
                 x.rows[r][c] = E;
     },
     true},
    {"cut a cell", 0,
     [](phonelist::RecordSet& s) {
         return new ClearCellsCommand(s, {0, 0, 1, 1}, ClearCellsCommand::Cut);
     },
     [](ListState& x) { x.rows[0][0] = E; }, true},
    {"sort ascending", 1,
     [](phonelist::RecordSet& s) {
         return new SortCommand(s, 0, Qt::AscendingOrder, QLocale(QLocale::English));
     },
     [](ListState& x) {
         const ListState before = x;
         // The result is adams, Baker, Carter, Zed and then the empty name, so lower case doesn't
         // sort apart and the empty text goes last.
         x.rows = {before.rows[1], before.rows[2], before.rows[0], before.rows[3], before.rows[4]};
         x.current = 0; // "adams" was current and is now first
     },
     false},
    {"sort descending", 3,
     [](phonelist::RecordSet& s) {
         return new SortCommand(s, 0, Qt::DescendingOrder, QLocale(QLocale::English));
     },
     [](ListState& x) {
         const ListState before = x;
         // Zed, Carter, Baker, adams: the names are reversed, but the row with the empty name
         // stays last in this direction too.
         x.rows = {before.rows[3], before.rows[0], before.rows[2], before.rows[1], before.rows[4]};
         x.current = 0; // "Zed"
     },
     false},
    {"import replacing the list", 2,
     [](phonelist::RecordSet& s) {
         return new ReplaceRowsCommand(s, {{"One", "1"}, {"Two"}}, ReplaceRowsCommand::Replace);
     },
     [](ListState& x) {
         // Imported rows may be shorter than the list is wide; the cells they don't reach become
         // empty texts.
         RowValues one = emptyRow(), two = emptyRow();
         one[0] = QStringLiteral("One");
         one[1] = QStringLiteral("1");
         two[0] = QStringLiteral("Two");
         x.rows = {one, two};
         x.current = 0;
     },
     true},
    {"import added below", 2,
     [](phonelist::RecordSet& s) {
         return new ReplaceRowsCommand(s, {{"One"}, {"Two"}}, ReplaceRowsCommand::Append);
     },
     [](ListState& x) {
         RowValues one = emptyRow(), two = emptyRow();
         one[0] = QStringLiteral("One");
         two[0] = QStringLiteral("Two");
         x.rows.append(one);
         x.rows.append(two);
         // Row 4 has an empty name but texts in other columns, so it isn't free to be filled, and
         // the import starts at row 5.
         x.current = 5;
     },
     true},
};

} // namespace

TEST(ListCommands, EachStepUndoesAndRedoesExactly) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto set = sampleList();
        phonelist::setCurrent(*set, c.currentBefore);
        const ListState before = phonelist::capture(*set);
        ASSERT_EQ(before.current, c.currentBefore);
        // The expectation starts from a copy of the state before, so a case spells out only what
        // changes, and each cell it doesn't mention must stay as it was.
        ListState expected = before;
        c.expect(expected);

        QUndoStack stack;
        ListCommand* command = c.make(*set);
        // Asked before the push, because afterwards the stack owns the command and may already
        // have deleted it.
        EXPECT_EQ(command->changesCellTexts(), c.changesCellTexts);
        // Pushing runs the command's redo() at once, so the change is made here and not by a
        // separate call.
        stack.push(command);
        ASSERT_EQ(stack.count(), 1);
        EXPECT_EQ(phonelist::capture(*set), expected) << describe(phonelist::capture(*set));

        EXPECT_EQ(ListCommand::undoChangesCellTexts(stack), c.changesCellTexts);
        stack.undo();
        EXPECT_EQ(phonelist::capture(*set), before) << describe(phonelist::capture(*set));
        EXPECT_EQ(ListCommand::redoChangesCellTexts(stack), c.changesCellTexts);
        // Redo must lead to the same state as the first run, and the second undo back again, which
        // a command that lost its saved rows after one round would fail.
        stack.redo();
        EXPECT_EQ(phonelist::capture(*set), expected) << describe(phonelist::capture(*set));
        stack.undo();
        EXPECT_EQ(phonelist::capture(*set), before) << describe(phonelist::capture(*set));
    }
}

TEST(ListCommands, AllStepsUndoneInTurnGiveBackTheFirstList) {
    auto set = sampleList();
    set->SetCurrentPosition(1);
    phonelist::PhoneListModel model(core::unattended());
    // The commands are given the record set, not the model, so the model has to learn of each
    // change from the set.
    model.setRecordSet(set.get());
    // Checks the model's signals and indexes on every change and aborts the run at the first
    // inconsistency.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    QUndoStack stack;
    // states[i] is the list after i commands, and states[0] the list before the first.
    QVector<ListState> states = {phonelist::capture(*set)};
    for (const Case& c : kCases) {
        stack.push(c.make(*set));
        states.append(phonelist::capture(*set));
        EXPECT_EQ(model.rowCount(), set->RecordCount()) << c.name;
    }
    // The last entry is the state the list is in now, so the first undo must lead to the one
    // before it.
    for (int i = states.size() - 2; i >= 0; --i) {
        stack.undo();
        EXPECT_EQ(phonelist::capture(*set), states[i]) << "undo to " << i;
    }
    for (int i = 1; i < states.size(); ++i) {
        stack.redo();
        EXPECT_EQ(phonelist::capture(*set), states[i]) << "redo to " << i;
    }
    EXPECT_EQ(model.rowCount(), set->RecordCount());
}

TEST(ListCommands, AnEditToTheSameTextIsNoStep) {
    auto set = sampleList();
    QUndoStack stack;
    // Cell (0, 1) already holds "r0c1", so the push leaves nothing on the stack to undo.
    stack.push(new CellEditCommand(*set, 0, 1, QStringLiteral("r0c1")));
    EXPECT_EQ(stack.count(), 0);
    // A null given an empty text is a change.
    stack.push(new CellEditCommand(*set, 1, 7, E));
    EXPECT_EQ(stack.count(), 1);
}

TEST(ListCommands, StampingFollowsTheStepUndoOrRedoWouldTake) {
    auto set = sampleList();
    QUndoStack stack;
    // Two steps of different kinds: the insertion doesn't change texts, the edit does.
    stack.push(new InsertRowCommand(*set, 1));
    stack.push(new CellEditCommand(*set, 1, 0, QStringLiteral("x")));
    EXPECT_TRUE(ListCommand::undoChangesCellTexts(stack));
    EXPECT_FALSE(ListCommand::redoChangesCellTexts(stack)); // nothing to redo
    stack.undo();
    // After one undo the edit is the next step to redo and the insertion the next to undo, so the
    // two answers swap.
    EXPECT_TRUE(ListCommand::redoChangesCellTexts(stack));
    EXPECT_FALSE(ListCommand::undoChangesCellTexts(stack));
}

TEST(ListCommands, PasteOfASpreadsheetBlockGrowsTheList) {
    auto set = sampleList();
    // A quoted cell may hold a line break, and a doubled quote inside it stands for one. The line
    // end after the last row adds no further row, so the block has three rows of four cells.
    const CellBlock block =
        phonelist::fromTabSeparated(QStringLiteral("Nguyen\tAnh\t\t\"1 Long Rd\r\nApt 4\"\r\n"
                                                   "Ødegård\t\"Kari \"\"K\"\"\"\t\t\r\n"
                                                   "Lee\t\t\t3 Short St\r\n"));
    // An empty answer means the paste fits. It is asked before the command is made, as the push
    // itself gives no reason back.
    ASSERT_TRUE(PasteCommand::problem(*set, 4, 0, block).isEmpty());
    QUndoStack stack;
    stack.push(new PasteCommand(*set, 4, 0, block));
    // The block starts at the last of five rows and is three rows high: 4 + 3 = 7.
    ASSERT_EQ(set->RecordCount(), 7);
    EXPECT_EQ(set->ValueAt(4, 3), QStringLiteral("1 Long Rd\r\nApt 4"));
    EXPECT_EQ(set->ValueAt(5, 0), QStringLiteral("Ødegård"));
    EXPECT_EQ(set->ValueAt(5, 1), QStringLiteral("Kari \"K\""));
    EXPECT_EQ(set->ValueAt(6, 3), QStringLiteral("3 Short St"));
    EXPECT_EQ(set->ValueAt(6, 7), E); // beyond the block: an empty text, not a null
    EXPECT_EQ(set->ValueAt(3, 0), QStringLiteral("Zed"));

    // Copied back out and pasted over another place, the block comes back exactly.
    const CellBlock copied = readBlock(*set, {4, 0, 3, 4});
    EXPECT_EQ(copied, block);
    // Going through text and back must also keep the CRLF and the quotes inside the cells.
    stack.push(new PasteCommand(*set, 0, 4,
                                phonelist::fromTabSeparated(phonelist::toTabSeparated(copied))));
    EXPECT_EQ(readBlock(*set, {0, 4, 3, 4}), block);
}

TEST(ListCommands, PasteThatCannotFitIsRefusedWithItsReason) {
    auto set = sampleList();
    const CellBlock tooLong = {{QString(phonelist::RecordSet::kMaxTextLength + 1, u'x')}};
    // With kMaxRows at 65532 these are 65528 rows. Pasted at row 4 they end exactly at the limit,
    // at row 5 one row beyond it.
    CellBlock rows(kMaxRows - 4, QStringList{QStringLiteral("r")});
    const struct {
        const char* name;
        // Row 5 is just below the five rows and still valid, as it appends; row 6 would leave a
        // gap and is refused.
        int top;
        int left;
        CellBlock block;
        // The exact message, or an empty text where the paste is allowed.
        QString problem;
    } cases[] = {
        {"nothing", 0, 0, {}, QStringLiteral("There are no cells to paste.")},
        {"below the list", 6, 0, {{"a"}}, QStringLiteral("Choose a cell of the list to paste at.")},
        {"too wide",
         0,
         6,
         {{"a", "b", "c"}},
         QStringLiteral("The cells to paste are 3 columns wide, but from the column \"Cell "
                        "Number\" on the list has only 2. Nothing was changed.")},
        {"too long", 0, 0, tooLong,
         QStringLiteral("A cell holds 32768 characters, more than the 32767 a cell can hold. "
                        "Nothing was changed.")},
        {"too many rows", 5, 0, rows,
         QStringLiteral("The list would have 65533 rows, more than the 65532 a sheet can hold. "
                        "Nothing was changed.")},
        {"just enough rows", 4, 0, rows, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasteCommand::problem(*set, c.top, c.left, c.block), c.problem) << c.name;
}

TEST(ListCommands, PasteUpToTheRowLimitAndBack) {
    auto set = sampleList();
    const ListState before = phonelist::capture(*set);
    // Pasted at row 1, the 65531 rows fill the list up to the limit of 65532.
    const CellBlock rows(kMaxRows - 1, QStringList{QStringLiteral("r"), QStringLiteral("s")});
    QUndoStack stack;
    stack.push(new PasteCommand(*set, 1, 6, rows));
    EXPECT_EQ(set->RecordCount(), kMaxRows);
    EXPECT_EQ(InsertRowCommand::problem(*set),
              QStringLiteral("The list already has 65532 rows, the most a sheet can hold. No row "
                             "was inserted."));
    // Takes away the 65527 rows the paste added and restores the old texts of the four it
    // overwrote.
    stack.undo();
    EXPECT_EQ(phonelist::capture(*set), before);
}

TEST(ListCommands, ImportRefusesMoreRowsThanASheetHolds) {
    auto set = sampleList();
    const CellBlock rows(kMaxRows - 2, QStringList{QStringLiteral("r")});
    // The 65530 rows fit when they replace the list, but not below its five rows.
    EXPECT_TRUE(ReplaceRowsCommand::problem(*set, rows, ReplaceRowsCommand::Replace).isEmpty());
    EXPECT_EQ(ReplaceRowsCommand::problem(*set, rows, ReplaceRowsCommand::Append),
              QStringLiteral("The list would have 65535 rows, more than the 65532 a sheet can "
                             "hold. Nothing was changed."));
}

TEST(ListCommands, ImportAddedBelowTakesTheEmptyRowsAfterTheLastTextFirst) {
    auto set = sampleList();
    // An empty row between texts stays; the three after the last text are taken, nulls and
    // empty texts alike.
    const RowValues nulls(kColumnCount, std::nullopt);
    // With this row and the three below, the list has nine rows; the last text is in row 5, so
    // rows 6 to 8 are free to take.
    phonelist::insertRow(*set, 1, emptyRow());
    for (const RowValues& row : {nulls, emptyRow(), nulls})
        phonelist::insertRow(*set, set->RecordCount(), row);
    const ListState before = phonelist::capture(*set);
    ASSERT_EQ(set->RecordCount(), 9);

    struct Case {
        int imported;
        int rowsAfter;
    };
    // Two or three imported rows fit into the free ones and leave nine; five fill rows 6 to 10,
    // which makes eleven.
    for (const Case c : {Case{2, 9}, Case{3, 9}, Case{5, 11}}) {
        SCOPED_TRACE(c.imported);
        CellBlock rows;
        for (int i = 0; i < c.imported; ++i)
            rows.append({QStringLiteral("New %1").arg(i)});
        EXPECT_EQ(ReplaceRowsCommand::problem(*set, rows, ReplaceRowsCommand::Append), QString());
        QUndoStack stack;
        stack.push(new ReplaceRowsCommand(*set, rows, ReplaceRowsCommand::Append));
        ListState expected = before;
        // Rows added here have no cells yet. The loop below fills them, since growth happens only
        // when the import goes past row 8.
        expected.rows.resize(c.rowsAfter);
        for (int i = 0; i < c.imported; ++i) {
            RowValues row = emptyRow();
            row[0] = QStringLiteral("New %1").arg(i);
            expected.rows[6 + i] = row;
        }
        expected.current = 6;
        const ListState after = phonelist::capture(*set);
        EXPECT_EQ(after, expected) << describe(after);
        stack.undo();
        EXPECT_EQ(phonelist::capture(*set), before) << describe(phonelist::capture(*set));
        stack.redo();
        EXPECT_EQ(phonelist::capture(*set), after);
        // The three rounds share one list, so each must leave it as it found it.
        stack.undo();
    }
    // The taken rows do not count against the sheet's limit.
    const CellBlock most(kMaxRows - 6, QStringList{QStringLiteral("r")});
    EXPECT_EQ(ReplaceRowsCommand::problem(*set, most, ReplaceRowsCommand::Append), QString());
    EXPECT_FALSE(ReplaceRowsCommand::problem(*set, most + CellBlock{{"one more"}},
                                             ReplaceRowsCommand::Append)
                     .isEmpty());
}

TEST(ListCommands, SortKeepsEqualRowsInOrderAndUndoesExactly) {
    auto set = createPhoneListTable();
    const char* names[] = {"Smith", "Flat 10", "smith", "Flat 2", "", "Smith", "Émile"};
    for (int r = 0; r < 7; ++r) {
        set->AddNew();
        set->Fields(0).SetValue(QString::fromUtf8(names[r]));
        // The second column keeps the old row number, which tells the two rows named "Smith" apart
        // after sorting.
        set->Fields(1).SetValue(QString::number(r));
    }
    set->SetCurrentPosition(5);
    const ListState before = phonelist::capture(*set);
    QUndoStack stack;
    stack.push(new SortCommand(*set, 0, Qt::DescendingOrder, QLocale(QLocale::English)));
    QStringList order;
    for (int r = 0; r < set->RecordCount(); ++r)
        order.append(*set->ValueAt(r, 1));
    // Both "Smith" rows keep their order; lower case goes first in English collation, so
    // "smith" comes after them going down.
    EXPECT_EQ(order.join(u' '), QStringLiteral("0 5 2 1 3 6 4"));
    EXPECT_EQ(set->CurrentPosition(), 1); // the current row went with its row
    stack.undo();
    EXPECT_EQ(phonelist::capture(*set), before);
}
