// The "Edit" menu's editing commands on the real main window: clipboard, clearing, sorting,
// finding, and undo and redo of every change with the rows and the current row.
#include "ui/main/MainWindow.h"

#include "core/SettingsStore.h"
#include "phonelist/editing/ClipboardText.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/model/ListRows.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/support/GridModel.h"
#include "tests/support/RequiredChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/MainWindowUnderTest.h"
#include "tests/ui/StoredRows.h"
#include "ui/main/EditingController.h"
#include "ui/main/FindBar.h"
#include "ui/main/PhoneListGrid.h"
#include "workbook/automation/Engine.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>

using phonelist::ListState;

namespace {

// Two moments that differ in both date and time, so a stamp's text tells which of two commands
// wrote it.
const QDateTime kFirstMoment(QDate(2026, 5, 4), QTime(10, 11, 12));
const QDateTime kLaterMoment(QDate(2026, 6, 7), QTime(8, 9, 10));
const QString kLastUpdated = QStringLiteral("Last Updated");

// Fixture for tests that drive the real window by mouse and keyboard. Rows go into the store
// first, then start() brings up the window that shows them, and the checks read both the table
// behind the list and the grid in front of it, because the two have to agree.
class EditingTest : public ::testing::Test, public tests::MainWindowUnderTest {
public:
    // Assigning this in the middle of a test moves the clock for the commands that follow, with no
    // new window needed.
    QDateTime now = kFirstMoment;

    EditingTest() : MainWindowUnderTest(Showing::Active) {}

    void SetUp() override {
        // The lambda captures the fixture and not the value, so the moment is read when a command
        // asks for the time.
        services.clock = [this] { return now; };
    }
    // The window and its writer go before the moment the services' clock reads.
    void TearDown() override { dropWindow(); }

    // The store as a previous closing left it, row by row, eight texts or fewer each.
    void storeTable(const QVector<QStringList>& rows) { tests::storeRows(env.store(), rows); }

    // Fetched from the list at each call because "Delete All" binds another table. A reference
    // held across that command would no longer be the list's table.
    phonelist::RecordSet& table() { return list.table(); }
    // A snapshot by value of the rows together with the current row, so one comparison with an
    // earlier snapshot covers both.
    ListState state() { return phonelist::capture(table()); }
    // A null cell reads as "<null>", which no test stores. An expected "" therefore demands an
    // empty text and fails on a null.
    QString cell(int row, int column) { return table().ValueAt(row, column).value_or("<null>"); }
    QStringList column(int c) {
        QStringList texts;
        for (int r = 0; r < table().RecordCount(); ++r)
            texts << cell(r, c);
        return texts;
    }
    // The grid's own idea of the current cell. The table keeps its current row separately in
    // CurrentPosition(), and several tests check that the two match.
    QModelIndex current() {
        return tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->currentIndex();
    }
    // The stamp the next write of the list takes to the store.
    QString stamp() { return phonelist::lastUpdated(env.store(), list, QString()); }

    // Scrolling comes first because visualRect() is in viewport coordinates: for a cell out of
    // view its centre would lie outside the viewport and the click would miss. The click goes to
    // the viewport, the widget of an item view that takes the mouse.
    void clickCell(int row, int column) {
        const QModelIndex index = tests::gridModelOf(*form)->index(row, column);
        tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->scrollTo(index);
        QTest::mouseClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(),
                          Qt::LeftButton, {},
                          tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
                              ->visualRect(index)
                              .center());
    }
    // The plain click sets the corner the selection grows from and the Shift click extends it to
    // the opposite one. Nothing scrolls to the second corner, so it must already be in view once
    // the first is.
    void selectCells(int top, int left, int bottom, int right) {
        clickCell(top, left);
        const QModelIndex corner = tests::gridModelOf(*form)->index(bottom, right);
        QTest::mouseClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(),
                          Qt::LeftButton, Qt::ShiftModifier,
                          tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
                              ->visualRect(corner)
                              .center());
    }
    // Without a target the keys go to the grid, whichever widget has the focus.
    void key(QKeySequence sequence, QWidget* target = nullptr) {
        QTest::keySequence(target ? target
                                  : tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1"),
                           sequence);
    }
    // Compares the whole text, so a mnemonic's ampersand and trailing dots belong in the argument.
    // A miss is recorded as a failure and gives null, while callers use the result at once.
    QAction* editItem(const QString& text) {
        for (QAction* action : tests::requiredChild<QMenu>(*form, "EditMenu")->actions())
            if (action->text() == text)
                return action;
        ADD_FAILURE() << "no item " << text.toStdString();
        return nullptr;
    }
};

TEST_F(EditingTest, EditMenuHoldsTheNewItemsBeforeTheRowCommands) {
    start();
    // Separators are written as "-" so that the comparison also fixes where the groups begin and
    // end.
    QStringList items;
    for (QAction* action : tests::requiredChild<QMenu>(*form, "EditMenu")->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items,
              (QStringList{"Undo", "Redo", "-", "Cut", "Copy", "Paste", "Clear", "-", "Find...",
                           "Find Next", "Find Previous", "Sort...", "-",
                           "Insert Below Selected Row", "Delete Selected Row", "Delete All", "-",
                           "Sheet &Title..."}));
    // List equality includes the order, and the first shortcut of an action is the one a menu
    // shows beside it.
    EXPECT_EQ(editItem("Redo")->shortcuts(),
              (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    // A bare Delete key is also an ordinary editing key, which is why
    // KeysInsideAnOpenEditorActOnTheEditor checks that an open editor keeps it for itself.
    EXPECT_EQ(editItem("Clear")->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(editItem("Find Previous")->shortcut(), QKeySequence("Shift+F3"));
    EXPECT_FALSE(tests::requiredChild<ui::FindBar>(*form, "FindBar")->isVisible());
}

TEST_F(EditingTest, PastingASpreadsheetsTextGrowsTheListAndIsOneStep) {
    storeTable({{"Adams", "Ann"}, {"Baker", "Bob"}});
    start();
    clickCell(1, 2);
    const ListState before = state();
    // As a spreadsheet puts three rows of two cells on the clipboard: CR LF between rows, a
    // cell with a line break and quotes quoted.
    QGuiApplication::clipboard()->setText(
        QStringLiteral("North\t\"Flat 2\nHigh St\"\r\n\"Say \"\"hi\"\"\"\t\r\nlast\tcell\r\n"));
    key(QKeySequence("Ctrl+V"));
    // Three rows pasted from row 1 need rows 1 to 3, so the two stored rows grow by two. The
    // closing CR LF ends the third row and starts no fourth.
    ASSERT_EQ(table().RecordCount(), 4);
    // Quotes around a cell are taken off and a doubled quote inside becomes one, so "Say ""hi"""
    // arrives as Say "hi". The tab after it leaves an empty cell in column 3.
    EXPECT_EQ(column(2), (QStringList{"", "North", "Say \"hi\"", "last"}));
    EXPECT_EQ(column(3), (QStringList{"", "Flat 2\nHigh St", "", "cell"}));
    // Column 0 lies left of the block. In the added rows it must hold empty texts, since a null
    // would show as "<null>".
    EXPECT_EQ(column(0), (QStringList{"Adams", "Baker", "", ""}));
    EXPECT_EQ(table().CurrentPosition(), 1);
    // The selection afterwards is the pasted block: from row 1, column 2, three rows by two
    // columns.
    EXPECT_EQ(
        tests::requiredChild<ui::EditingController>(*form, "EditingController")->selectedRange(),
        (phonelist::CellRange{1, 2, 3, 2}));
    EXPECT_EQ(stamp(), phonelist::lastUpdatedText(kFirstMoment));
    EXPECT_TRUE(dialogs.boxes.empty());

    const ListState after = state();
    // A single undo has to take back the cell texts and the two added rows together. The grid's
    // row count is checked as well because state() looks at the table alone.
    key(QKeySequence("Ctrl+Z"));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(tests::gridModelOf(*form)->rowCount(), 2);
    key(QKeySequence("Ctrl+Y"));
    EXPECT_EQ(state(), after);
}

TEST_F(EditingTest, CopyAndPasteWithinTheGridIsExact) {
    // Six cells that a careless text or HTML format would damage: a tab, quotes, a line break,
    // markup, an empty text and outer spaces.
    const QStringList tricky{"tab\there",    "\"quoted\"", "two\r\nlines",
                             "<b>&amp;</b>", "",           " padded "};
    storeTable({tricky, {"x", "y"}, {"z"}});
    start();
    selectCells(0, 0, 1, 5);
    key(QKeySequence("Ctrl+C"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasHtml());
    // The cell's text is escaped as HTML: "<" becomes "&lt;" and "&" becomes "&amp;", so the
    // "&amp;" typed in the cell turns into "&amp;amp;".
    EXPECT_TRUE(data->html().contains(QStringLiteral("&lt;b&gt;&amp;amp;&lt;/b&gt;")));
    // A cell that contains a tab is quoted; the tab after the closing quote is the separator
    // before the next cell.
    EXPECT_TRUE(data->text().startsWith(QStringLiteral("\"tab\there\"\t")));

    clickCell(2, 2);
    key(QKeySequence("Ctrl+V"));
    // Two rows pasted at row 2 fill rows 2 and 3, one more than the three stored. Six columns from
    // column 2 end at column 7, the last one, so nothing is cut off.
    ASSERT_EQ(table().RecordCount(), 4);
    // A null in the source counts as an empty text here, while cell() would show a null in the
    // copy as "<null>". The pasted cells must therefore hold real texts.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(cell(2 + r, 2 + c), table().ValueAt(r, c).value_or(QString()))
                << r << "," << c;
    EXPECT_EQ(cell(2, 0), QStringLiteral("z")) << "cells left of the block stay";
}

TEST_F(EditingTest, CutAndClearEmptyTheSelectedCellsAndStamp) {
    storeTable({{"a", "b", "c"}, {"d", "e", "f"}});
    start();
    selectCells(0, 1, 1, 2);
    key(QKeySequence("Ctrl+X"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("b\tc\ne\tf\n"));
    EXPECT_EQ(column(1), (QStringList{"", ""}));
    EXPECT_EQ(column(2), (QStringList{"", ""}));
    EXPECT_EQ(stamp(), phonelist::lastUpdatedText(kFirstMoment));

    // The clock moves between the two commands, so the second stamp can come only from the Delete
    // key and not be left over from the cut.
    now = kLaterMoment;
    clickCell(1, 0);
    key(QKeySequence(Qt::Key_Delete));
    EXPECT_EQ(column(0), (QStringList{"a", ""}));
    EXPECT_EQ(stamp(), phonelist::lastUpdatedText(kLaterMoment));
}

TEST_F(EditingTest, KeysInsideAnOpenEditorActOnTheEditor) {
    storeTable({{"abc"}});
    start();
    clickCell(0, 0);
    QTest::keyClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1"), Qt::Key_F2);
    // Keys are sent straight to the editor next, so the test waits until a line edit really has
    // the focus.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // F2 leaves the cursor behind the text, where Delete would find nothing to remove. From
    // position 0 it takes the "a" and leaves "bc".
    editor->setCursorPosition(0);
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(editor->text(), QStringLiteral("bc"));
    editor->selectAll();
    QTest::keySequence(editor, QKeySequence("Ctrl+C"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("abc")) << "nothing reached the table yet";
    // An open edit is no undo step yet. It becomes one when Enter commits it, as the count of 1
    // below shows.
    EXPECT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 0);
    QTest::keyClick(editor, Qt::Key_Enter);
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return !tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing();
    }));
    EXPECT_EQ(cell(0, 0), QStringLiteral("bc"));
    EXPECT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 1);
}

// Gives whichever line edit has the focus, or null when the focus is on another kind of widget.
// Call it once the grid is known to be editing.
QLineEdit* openEditor() {
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

// Each key goes where the keyboard sends it: to the widget with the focus at that moment.
void typeIntoFocus(const QString& text) {
    // The focus is looked up again for each character: the first key opens an editor that takes
    // the focus, and the rest must land there. Characters outside Latin-1 would turn into 0, so
    // keep the text within it.
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

TEST_F(EditingTest, AClickSelectsTypingReplacesAndF2OrADoubleClickKeepTheText) {
    storeTable({{"abc"}});
    start();
    clickCell(0, 0);
    clickCell(0, 0);
    // An item view can open an editor for a click on an already selected cell, but after a delay
    // as long as the double-click interval. Checking sooner would pass even if that editor were on
    // its way.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_FALSE(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing())
        << "a click on the current cell opens no editor";

    QTest::keyClicks(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1"),
                     QStringLiteral("x"));
    ASSERT_TRUE(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing());
    EXPECT_EQ(openEditor()->text(), QStringLiteral("x")) << "typing replaces the text";
    // Escape drops the typed "x", so the table must still hold the stored text.
    QTest::keyClick(openEditor(), Qt::Key_Escape);
    ASSERT_FALSE(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing());
    EXPECT_EQ(cell(0, 0), QStringLiteral("abc"));

    // F2 on the second column, a double click on the third.
    storeTable({{"abc", "def", "ghi"}});
    // The row just stored shows up in a window started after it, hence the restart.
    dropWindow();
    start();
    // Indexed by column minus one: column 1 is opened by F2 and column 2 by a double click. Both
    // act on the current cell, so the cell has to be clicked before the call.
    const std::function<void()> opens[] = {
        [this] {
            QTest::keyClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1"),
                            Qt::Key_F2);
        },
        [this] {
            QTest::mouseDClick(
                tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(),
                Qt::LeftButton, {},
                tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
                    ->visualRect(current())
                    .center());
        }};
    for (int c = 1; c <= 2; ++c) {
        SCOPED_TRACE(c);
        const QString text = cell(0, c);
        clickCell(0, c);
        opens[c - 1]();
        ASSERT_TRUE(QTest::qWaitFor([this] {
            return tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing();
        }));
        QLineEdit* editor = openEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), text);
        EXPECT_FALSE(editor->hasSelectedText());
        // The stored texts are three characters long, so position 3 is the end. With nothing
        // selected, the "+" typed next is appended and "def" becomes "def+".
        EXPECT_EQ(editor->cursorPosition(), 3);
        QTest::keyClicks(editor, QStringLiteral("+"));
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([this] {
            return !tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing();
        }));
        EXPECT_EQ(cell(0, c), text + QStringLiteral("+"));
    }
}

// Two clicks on a cell and keys typed at once: no editor opens late to swallow them.
TEST_F(EditingTest, ClickClickTypeAtOnceKeepsEveryKey) {
    storeTable({{"Old"}, {"Other"}});
    start();
    // Starting on the other row makes the first click on row 0 move the current cell and the
    // second one hit a cell that is already current.
    clickCell(1, 0);
    clickCell(0, 0);
    clickCell(0, 0);
    typeIntoFocus(QStringLiteral("Newton"));
    // Waits until a delayed editor would have opened. If one did, it would replace the text or
    // select it, and the checks below would show either.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    ASSERT_TRUE(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing());
    EXPECT_EQ(openEditor()->text(), QStringLiteral("Newton"));
    EXPECT_FALSE(openEditor()->hasSelectedText());
    QTest::keyClick(openEditor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return !tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing();
    }));
    EXPECT_EQ(cell(0, 0), QStringLiteral("Newton"));
}

TEST_F(EditingTest, CtrlVInAnOpenEditorPastesABlockFromItsCellAndOtherTextIntoTheEditor) {
    storeTable({{"a1", "b1"}, {"a2", "b2"}, {"a3", "b3"}});
    start();
    clickCell(1, 0);
    QTest::keyClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1"), Qt::Key_F2);
    ASSERT_TRUE(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing());
    // F2 kept "a2" in the editor, so this text is added to it. None of it may reach the table once
    // the block is pasted.
    QTest::keyClicks(openEditor(), QStringLiteral("typed"));
    QGuiApplication::clipboard()->setText(QStringLiteral("P\tQ\r\nR\tS\r\n"));
    QTest::keySequence(openEditor(), QKeySequence::Paste);
    // A text with tabs and line ends is a block for the grid: it closes the editor and fills from
    // the editor's cell, with P and Q in row 1 and R and S in row 2.
    EXPECT_FALSE(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing());
    EXPECT_EQ(column(0), (QStringList{"a1", "P", "R"})) << "the open edit is dropped";
    EXPECT_EQ(column(1), (QStringList{"b1", "Q", "S"}));
    // One step for the paste alone; the dropped edit adds none.
    EXPECT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 1);
    EXPECT_EQ(stamp(), phonelist::lastUpdatedText(kFirstMoment));

    // Without a tab or line end the text is for the editor. It goes in at the cursor behind "b1",
    // while the table and the undo count stay as they were.
    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    clickCell(0, 1);
    QTest::keyClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1"), Qt::Key_F2);
    ASSERT_TRUE(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing());
    QTest::keySequence(openEditor(), QKeySequence::Paste);
    ASSERT_TRUE(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing());
    EXPECT_EQ(openEditor()->text(), QStringLiteral("b1plain"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("b1"));
    EXPECT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 1);
}

TEST_F(EditingTest, TabAndShiftTabMoveCellByCellWrappingRowsAndCtrlTabLeaves) {
    storeTable({{"a"}, {"b"}});
    start();
    ui::PhoneListGrid* grid = tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1");
    const auto at = [this](int row, int column) {
        return tests::gridModelOf(*form)->index(row, column);
    };
    // Column 6 is the last but one, so the first Tab stays in the row and the second has to wrap
    // to column 0 of the next row.
    clickCell(0, 6);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(current(), at(0, 7));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(current(), at(1, 0)) << "on to the next row";
    EXPECT_EQ(table().CurrentPosition(), 1);
    // Going back is tried in both forms in which Qt can deliver it: Tab with Shift here, and the
    // separate Backtab key below.
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(current(), at(0, 7)) << "back to the previous row";
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(current(), at(0, 6));
    EXPECT_EQ(QApplication::focusWidget(), grid);

    // Tab in an open editor finishes the edit and moves on without opening the next cell.
    clickCell(0, 7);
    typeIntoFocus(QStringLiteral("mail"));
    ASSERT_TRUE(grid->isEditing());
    // The edit is in the last column, so finishing it also has to wrap to row 1. The focus must
    // come back to the grid and not vanish with the editor.
    QTest::keyClick(openEditor(), Qt::Key_Tab);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(cell(0, 7), QStringLiteral("mail"));
    EXPECT_EQ(current(), at(1, 0));
    EXPECT_EQ(QApplication::focusWidget(), grid);

    clickCell(1, 3);
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), tests::requiredChild<QPushButton>(*form, "PushButton22"))
        << "Ctrl+Tab leaves the grid";
    // The focus has just left the grid; the click brings it back for the backward case.
    clickCell(1, 3);
    QTest::keyClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1"), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), grid) << "Ctrl+Shift+Tab leaves it backwards";

    // The last cell of the last row has nowhere to wrap to. The current cell stays and the focus
    // goes to the same button that Ctrl+Tab reaches.
    clickCell(1, 7);
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(current(), at(1, 7));
    EXPECT_EQ(QApplication::focusWidget(), tests::requiredChild<QPushButton>(*form, "PushButton22"))
        << "past the last cell";
}

// Each column holds the same texts, shifted by one row per column, so that sorting by any
// column moves whole rows and shows whether they stayed together.
TEST_F(EditingTest, SortsByEveryColumnBothWaysThroughTheDialog) {
    // The two empty texts make ties in each column, which shows whether equal rows keep their
    // order. Seven texts over eight columns make column 7 repeat column 0.
    const QStringList texts{"Zoë", "", "Flat 10", "émile", "Flat 2", "adam", ""};
    // The order people expect: letters without regard to case or accents, numbers by value.
    const QStringList ascending{"adam", "émile", "Flat 2", "Flat 10", "Zoë"};
    const int n = texts.size();
    QVector<QStringList> rows(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 8; ++c)
            rows[r] << texts[(r + c) % n];
    storeTable(rows);
    start();
    const ListState original = state();
    for (int c = 0; c < 8; ++c) {
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            SCOPED_TRACE(testing::Message() << "column " << c << " order " << order);
            // Sets up both things checked later: column c as the dialog's starting column and row
            // 3 as the current row that has to travel with the sort.
            clickCell(3, c);
            const ListState before = state();
            // The answer has to be queued before the trigger, because the dialog asks for it while
            // the command runs.
            dialogs.sortNext(core::SortChoice{c, order});
            editItem("Sort...")->trigger();
            ASSERT_EQ(dialogs.sorts.back().columns, phonelist::columnNames());
            EXPECT_EQ(dialogs.sorts.back().initial.column, c) << "starts at the current column";

            // Expected: ranks by hand, rows with an empty cell last in their first order.
            QVector<int> order_(n);
            std::iota(order_.begin(), order_.end(), 0);
            // Ascending, "adam" ranks 0 and "Zoë" 4; descending they rank 100 and 96, so "Zoë"
            // leads. An empty text is not in the list and gets 1000 either way, which puts it
            // behind both ranges.
            const auto rank = [&](int r) {
                const int at = ascending.indexOf(texts[(r + c) % n]);
                if (at < 0)
                    return 1000;
                return order == Qt::AscendingOrder ? at : 100 - at;
            };
            // Stability keeps the empty rows in their first order. For column 0 the result is 5,
            // 3, 4, 2, 0, 1, 6 ascending and 0, 2, 4, 3, 5, 1, 6 descending.
            std::stable_sort(order_.begin(), order_.end(),
                             [&](int a, int b) { return rank(a) < rank(b); });
            for (int r = 0; r < n; ++r)
                EXPECT_EQ(phonelist::rowAt(table(), r), original.rows[order_[r]]) << "row " << r;
            // Row 3 is recognised by its text in column 0, "émile", which occurs once in that
            // column.
            EXPECT_EQ(table().ValueAt(table().CurrentPosition(), 0), before.rows[3][0])
                << "the current row moves with its row";
            EXPECT_EQ(current().row(), table().CurrentPosition());

            // Undoing after each sort makes the next round start from the stored order, so the
            // expected rows can be taken from the original snapshot throughout.
            key(QKeySequence("Ctrl+Z"));
            EXPECT_EQ(state(), before);
        }
    }
    EXPECT_EQ(stamp(), QString()) << "sorting changes no cell text";
}

TEST_F(EditingTest, SortCancelledChangesNothing) {
    storeTable({{"b"}, {"a"}});
    start();
    // An empty answer stands for a cancelled dialog, which must not leave a step on the undo stack
    // either.
    dialogs.sortNext(std::nullopt);
    editItem("Sort...")->trigger();
    EXPECT_EQ(column(0), (QStringList{"b", "a"}));
    EXPECT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 0);
}

TEST_F(EditingTest, FindsNextAndPreviousIgnoringCaseAndAccentsAndWraps) {
    storeTable({{"Müller", "x"}, {"Smith"}, {"Jones", "MULLER and sons"}});
    start();
    clickCell(0, 0);
    key(QKeySequence("Ctrl+F"));
    ui::FindBar* bar = tests::requiredChild<ui::FindBar>(*form, "FindBar");
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar->textField());
    QTest::keyClicks(bar->textField(), QStringLiteral("muller"));
    // The search begins after the current cell. Cell (0, 0) matches too, yet the first hit is
    // "MULLER and sons" at (2, 1).
    QTest::keyClick(bar->textField(), Qt::Key_Return);
    EXPECT_EQ(current(), tests::gridModelOf(*form)->index(2, 1));
    key(QKeySequence(Qt::Key_F3));
    EXPECT_EQ(current(), tests::gridModelOf(*form)->index(0, 0)) << "wraps at the end";
    key(QKeySequence("Shift+F3"));
    EXPECT_EQ(current(), tests::gridModelOf(*form)->index(2, 1)) << "wraps at the start";
    key(QKeySequence("Shift+F3"));
    EXPECT_EQ(current(), tests::gridModelOf(*form)->index(0, 0));
    EXPECT_EQ(table().CurrentPosition(), 0);
    EXPECT_EQ(bar->status(), QString());

    // What the bar shows: "Not found" beside the text, until the text is changed or found.
    auto* status = bar->findChild<QLabel*>(QStringLiteral("FindStatus"));
    ASSERT_NE(status, nullptr);
    bar->textField()->setText(QStringLiteral("nobody"));
    key(QKeySequence(Qt::Key_F3));
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("Not found"));
    EXPECT_EQ(bar->textField()->text(), QStringLiteral("nobody"));
    EXPECT_EQ(current(), tests::gridModelOf(*form)->index(0, 0));
    EXPECT_TRUE(dialogs.boxes.empty()) << "no modal box";
    // "nobod" matches nothing either, so the next F3 brings the message back for the check after
    // it.
    QTest::keyClick(bar->textField(), Qt::Key_Backspace);
    EXPECT_EQ(status->text(), QString()) << "changing the text clears it";
    key(QKeySequence(Qt::Key_F3));
    ASSERT_EQ(status->text(), QStringLiteral("Not found"));
    bar->textField()->setText(QStringLiteral("smith"));
    key(QKeySequence(Qt::Key_F3));
    EXPECT_EQ(current(), tests::gridModelOf(*form)->index(1, 0));
    EXPECT_EQ(status->text(), QString()) << "a find clears it";

    // The size is taken while the bar is still open. The window may shrink only after events have
    // been handled, hence the wait below.
    const QSize withBar = form->size();
    QTest::keyClick(bar->textField(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->size().height() < withBar.height(); }))
        << "the window gives the bar's height back";
    EXPECT_EQ(QApplication::focusWidget(),
              tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1"));
}

// Every command, undone and redone: the rows (nulls included) and the current row exactly,
// the grid showing that row, and "Last Updated" stamped only where an edit would stamp.
TEST_F(EditingTest, UndoAndRedoOfEveryCommandGiveBackRowsAndCurrentRow) {
    // The commands take the fixture as an argument, so the table of cases needs no captures. The
    // flag is true for the commands that change cell texts and false for those that insert, remove
    // or reorder rows.
    struct Case {
        const char* name;
        std::function<void(EditingTest&)> run;
        bool stamps;
    };
    const Case cases[] = {
        {"edit",
         [](EditingTest& t) {
             tests::gridModelOf(*t.form)->setData(tests::gridModelOf(*t.form)->index(3, 1),
                                                  "Edited");
         },
         true},
        {"insert",
         [](EditingTest& t) {
             tests::requiredChild<QPushButton>(*t.form, "PushButton2_0")->click();
         },
         false},
        {"delete",
         [](EditingTest& t) {
             // The confirmation opens during the click, so its answer must be queued beforehand.
             t.dialogs.answerNext(core::Yes);
             tests::requiredChild<QPushButton>(*t.form, "PushButton2_1")->click();
         },
         false},
        {"delete all",
         [](EditingTest& t) {
             t.dialogs.answerNext(core::Yes);
             tests::requiredChild<QPushButton>(*t.form, "PushButton3")->click();
         },
         false},
        {"paste",
         [](EditingTest& t) {
             // Pasted at row 3 of four, three rows reach row 5, so undo also has to remove two
             // added rows.
             QGuiApplication::clipboard()->setText("p\tq\nr\ts\nt\tu\n");
             t.key(QKeySequence("Ctrl+V"));
         },
         true},
        {"cut",
         [](EditingTest& t) {
             // The block ends in row 3, the row that was current when the snapshot was taken.
             t.selectCells(2, 0, 3, 1);
             t.key(QKeySequence("Ctrl+X"));
         },
         true},
        {"clear", [](EditingTest& t) { t.key(QKeySequence(Qt::Key_Delete)); }, true},
        {"sort",
         [](EditingTest& t) {
             // Descending order brings "D" from row 3 to row 0, so undo and redo have to restore a
             // different current row as well.
             t.dialogs.sortNext(core::SortChoice{0, Qt::DescendingOrder});
             t.editItem("Sort...")->trigger();
         },
         false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        storeTable({{"A", "1"}, {"B", "2"}, {"C", "3"}, {"D", "4"}});
        env.store().saveSettings({{QStringLiteral("RowCount"), "4"}});
        start();
        // The round before left the clock at the later moment.
        now = kFirstMoment;
        clickCell(3, 0);
        const ListState before = state();
        test.run(*this);
        const ListState after = state();
        // A command that did nothing would make the undo checks below pass for no reason.
        ASSERT_NE(after, before);
        EXPECT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 1);
        EXPECT_EQ(stamp(), test.stamps ? phonelist::lastUpdatedText(kFirstMoment) : QString());

        // Undoing a text change counts as a change of its own: the stamp takes the moment of the
        // undo and does not return to its earlier value.
        now = kLaterMoment;
        key(QKeySequence("Ctrl+Z"));
        EXPECT_EQ(state(), before);
        EXPECT_EQ(current().row(), before.current);
        EXPECT_EQ(tests::gridModelOf(*form)->rowCount(), before.rows.size());
        EXPECT_EQ(stamp(), test.stamps ? phonelist::lastUpdatedText(kLaterMoment) : QString());

        // Redo goes through its first shortcut here; the other tests use Ctrl+Y.
        key(QKeySequence("Ctrl+Shift+Z"));
        EXPECT_EQ(state(), after);
        EXPECT_EQ(current().row(), after.current);
        key(QKeySequence("Ctrl+Z"));
        EXPECT_EQ(state(), before);

        // The stamp is blanked once the window and its writer are gone. Left in place, it would
        // show up in the next case, which may expect none.
        dropWindow();
        env.store().saveSettings({{kLastUpdated, QString()}});
    }
}

// "Delete All" binds a new table; the steps before it still undo and redo, on that table.
TEST_F(EditingTest, UndoWalksBackPastDeleteAllAndRedoesForward) {
    storeTable({{"A", "1"}, {"B", "2"}, {"C", "3"}});
    start();
    // Kept just to compare addresses, which proves that "Delete All" really bound another table.
    const phonelist::RecordSet* loaded = &table();
    clickCell(1, 0);
    const ListState atLoad = state();
    tests::gridModelOf(*form)->setData(tests::gridModelOf(*form)->index(1, 1), "Edited");
    dialogs.sortNext(core::SortChoice{0, Qt::DescendingOrder});
    editItem("Sort...")->trigger();
    const ListState beforeDeleteAll = state();
    dialogs.answerNext(core::Yes);
    tests::requiredChild<QPushButton>(*form, "PushButton3")->click();
    ASSERT_NE(&table(), loaded);
    tests::gridModelOf(*form)->setData(tests::gridModelOf(*form)->index(0, 0), "Fresh");
    const ListState last = state();
    // Four steps: the edit, the sort, "Delete All" and the "Fresh" edit on the new table.
    ASSERT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 4);

    // These two undos take back "Fresh" and then "Delete All". The snapshots compare contents, so
    // it does not matter which table object holds the rows.
    key(QKeySequence("Ctrl+Z"));
    key(QKeySequence("Ctrl+Z"));
    EXPECT_EQ(state(), beforeDeleteAll);
    EXPECT_EQ(current().row(), beforeDeleteAll.current);
    key(QKeySequence("Ctrl+Z"));
    key(QKeySequence("Ctrl+Z"));
    EXPECT_EQ(state(), atLoad);
    // The "2" that was edited is back, and the rows are in their stored order again.
    EXPECT_EQ(column(1), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(tests::requiredChild<ui::EditingController>(*form, "EditingController")
                     ->undoAction()
                     ->isEnabled());

    for (int step = 0; step < 4; ++step)
        key(QKeySequence("Ctrl+Y"));
    EXPECT_EQ(state(), last);
    EXPECT_EQ(tests::gridModelOf(*form)->rowCount(), last.rows.size());
    // Read through the grid's model, so the grid must follow the replaced table too and not just
    // the list.
    EXPECT_EQ(tests::gridModelOf(*form)->data(tests::gridModelOf(*form)->index(0, 0)).toString(),
              "Fresh");
}

TEST_F(EditingTest, AnsweredNoLeavesNoUndoStep) {
    storeTable({{"A"}, {"B"}});
    start();
    // Each of the two buttons asks for itself, so each needs its own queued answer.
    dialogs.answerNext(core::No);
    tests::requiredChild<QPushButton>(*form, "PushButton2_1")->click();
    dialogs.answerNext(core::No);
    tests::requiredChild<QPushButton>(*form, "PushButton3")->click();
    EXPECT_EQ(tests::requiredChild<QUndoStack>(*form, "UndoStack")->count(), 0);
    EXPECT_EQ(column(0), (QStringList{"A", "B"}));
}

TEST_F(EditingTest, UndoRedoKeepsTheHistoryAcrossCommandsAndSignalsEachChange) {
    storeTable({{"A"}, {"B"}});
    start();
    int changes = 0;
    QObject::connect(form.get(), &ui::MainWindow::listChanged, [&] { ++changes; });
    clickCell(0, 0);
    // Inserts below row 0, so the new row is row 1, the one the next line fills.
    tests::requiredChild<QPushButton>(*form, "PushButton2_0")->click();
    tests::gridModelOf(*form)->setData(tests::gridModelOf(*form)->index(1, 0), "New");
    EXPECT_EQ(column(0), (QStringList{"A", "New", "B"}));
    // One signal for the insert and one for the edit. The two undos add one each, which makes 4
    // further down.
    EXPECT_EQ(changes, 2);
    key(QKeySequence("Ctrl+Z"));
    key(QKeySequence("Ctrl+Z"));
    EXPECT_EQ(column(0), (QStringList{"A", "B"}));
    EXPECT_EQ(changes, 4);
    EXPECT_FALSE(tests::requiredChild<ui::EditingController>(*form, "EditingController")
                     ->undoAction()
                     ->isEnabled());
    key(QKeySequence("Ctrl+Y"));
    key(QKeySequence("Ctrl+Y"));
    EXPECT_EQ(column(0), (QStringList{"A", "New", "B"}));
}

} // namespace
