/*
 * Runs the main window with simulated clicks, keys and events on a fresh store, with scripted
 * message boxes and replaceable services. After a command the tests compare the record set behind
 * table(), the grid's model and selection, and the store, which have to agree. Rows to be loaded
 * must be in the store before start(), because the window reads them at its load, and the answer
 * to a question is queued before the click that asks it. dropWindow() ends one window so that a
 * test can start another on the same store.
 */
#include "ui/main/MainWindow.h"

#include "core/ProcessList.h"
#include "core/SettingsStore.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/editing/RowCommands.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "phonelist/store/PhoneListStore.h"
#include "report/sheet/SheetSnapshot.h"
#include "tests/support/GridModel.h"
#include "tests/support/RequiredChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/MainWindowUnderTest.h"
#include "ui/look/WindowPointer.h"
#include "ui/main/HomePageVisit.h"
#include "ui/main/PhoneListGrid.h"
#include "ui/windowing/SessionEndWatcher.h"
#include "workbook/automation/Engine.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>

#include <csignal>
#include <gtest/gtest.h>
#include <new>
#include <optional>
#include <unistd.h>

using phonelist::rowKey;

namespace {

// The moment the replaced clock returns, so that the expected stamp can be worked out with
// lastUpdatedText().
const QDateTime kEditMoment(QDate(2026, 5, 4), QTime(10, 11, 12));
const QString kQuestionCaption = QStringLiteral("Question");
// Of the two buttons the second is No, so both questions about deleting default to keeping the
// rows.
constexpr int kQuestionStyle = core::YesNo | core::Question | core::DefaultButton2;

// A 16 x 16 cursor file: Qt writes an icon, whose directory differs from a cursor's only in
// its type and in the two words that hold the hot spot.
void writeCursorFile(const QString& path, int hotX, int hotY) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    {
        // The inner block destroys the writer, which closes the file before it is opened again
        // below.
        QImageWriter writer(path, "ico");
        ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray data = file.readAll();
    // The type word at offset 2 is 1 for an icon and 2 for a cursor.
    data[2] = 2;
    // The directory entry follows the 6-byte header, so its bytes 4 to 7 are bytes 10 to 13 of the
    // file: x, then y, low byte first. With the high bytes set to 0, a hot spot of (4, 6) is
    // stored as 4, 0, 6, 0.
    data[6 + 4] = char(hotX);
    data[6 + 5] = 0;
    data[6 + 6] = char(hotY);
    data[6 + 7] = 0;
    // readAll() left the position at the end, where a write would append. From the start, the
    // patched data covers the old bytes exactly, as its length has not changed.
    file.seek(0);
    file.write(data);
}

// Types text the way a keyboard delivers it, letters beyond ASCII included.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // The key code is 0 and the character travels as the event's text, which is what a line
        // edit inserts. So a letter such as "ë" needs no key of its own.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The next widget that Tab reaches from `widget`.
QWidget* nextTabStop(QWidget* widget) {
    // Walks the focus chain past widgets that Tab would skip: those without tab focus, hidden,
    // disabled or with a focus proxy. The chain is a ring, so when nothing else qualifies the walk
    // ends at `widget` itself and returns it.
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !((next->focusPolicy() & Qt::TabFocus) && next->isVisible() &&
                               next->isEnabled() && !next->focusProxy()))
        next = next->nextInFocusChain();
    return next;
}

class MainWindowTest : public ::testing::Test, public tests::MainWindowUnderTest {
protected:
    // The helpers find a cell's editor through QApplication::focusWidget(), and there is no such
    // widget unless a window of the program is active.
    MainWindowTest() : MainWindowUnderTest(Showing::Active) {}

    void SetUp() override {
        services.clock = [] { return kEditMoment; };
    }
    // The window and its writer go before what a derived fixture gives them.
    void TearDown() override { dropWindow(); }

    phonelist::RecordSet& table() { return list.table(); }
    // A null last name is listed as "<null>", so a comparison tells it from an empty one.
    QStringList lastNames() {
        QStringList names;
        for (int r = 0; r < table().RecordCount(); ++r)
            names << table().ValueAt(r, 0).value_or(QStringLiteral("<null>"));
        return names;
    }
    // Gives -1 when the grid has no current cell, as an invalid index has row -1.
    int gridRow() {
        return tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->currentIndex().row();
    }
    // selectedRows() lists a row only if all its columns are selected, so this also shows that the
    // grid selects whole rows.
    QList<int> selectedGridRows() {
        QList<int> rows;
        for (const QModelIndex& index : tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
                                            ->selectionModel()
                                            ->selectedRows())
            rows << index.row();
        return rows;
    }

    // Scrolls before measuring, because visualRect() depends on the scroll position: a cell out of
    // view would give a point that no click can reach. The point is in the viewport's coordinates,
    // so clicks must go to the viewport and not to the grid.
    QPoint cellCentre(int row, int column) {
        const QModelIndex index = tests::gridModelOf(*form)->index(row, column);
        tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->scrollTo(index);
        return tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
            ->visualRect(index)
            .center();
    }
    void clickCell(int row, int column) {
        QTest::mouseClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(),
                          Qt::LeftButton, {}, cellCentre(row, column));
    }
    // Opens the cell's editor by a double click.
    void openEditor(int row, int column) {
        const QPoint centre = cellCentre(row, column);
        // The plain click makes the cell current before the double click asks for its editor.
        QTest::mouseClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(),
                          Qt::LeftButton, {}, centre);
        QTest::mouseDClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(),
                           Qt::LeftButton, {}, centre);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    }
    // Opens the cell's editor, types the text and ends with the given key.
    void editCell(int row, int column, const QString& text, Qt::Key finish = Qt::Key_Enter) {
        openEditor(row, column);
        // A failed assertion inside openEditor() returns from that helper only, so the editor is
        // looked up and checked again here.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // With the old text selected, the first character typed replaces it.
        editor->selectAll();
        typeText(editor, text);
        QTest::keyClick(editor, finish);
        // The editor closes through the event loop. Escape ends the editing as well, so the same
        // wait serves a cancelled edit.
        ASSERT_TRUE(QTest::qWaitFor([this] {
            return !tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing();
        }));
    }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
};

} // namespace

// Pins the window's looks down to the pixel. A deliberate change of layout, caption, font, colour
// or tab order has to be made here too.
TEST_F(MainWindowTest, ControlsNamesCaptionsGeometryFontsAndColours) {
    start();
    EXPECT_EQ(form->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Brindlemark"));
    EXPECT_FALSE(form->windowIcon().isNull());
    // The laid-out area keeps its size below the menu bar, and the window grows by the bar.
    EXPECT_EQ(tests::requiredChild<QWidget>(*form, "ClientArea")->size(), QSize(536, 348));
    EXPECT_EQ(tests::requiredChild<QWidget>(*form, "ClientArea")->pos(),
              QPoint(0, tests::requiredChild<QMenuBar>(*form, "MenuBar")->height()));
    EXPECT_GT(tests::requiredChild<QMenuBar>(*form, "MenuBar")->height(), 0);
    EXPECT_EQ(form->size(),
              QSize(536, 348 + tests::requiredChild<QMenuBar>(*form, "MenuBar")->height()));
    // Each rectangle is relative to the parent named beside it, so the three buttons in the frame
    // are measured from the frame's corner and not from the window's.
    const struct {
        const char* name;
        const char* caption;
        QRect geometry;
        const char* parent;
    } buttons[] = {
        {"PushButton22", "Start Creating Template", QRect(8, 8, 520, 27), "ClientArea"},
        {"PushButton2_0", "Insert Below Selected Row", QRect(16, 263, 209, 27), "Frame2"},
        {"PushButton3", "Delete All", QRect(232, 263, 97, 27), "Frame2"},
        {"PushButton2_1", "Delete Selected Row", QRect(336, 263, 167, 27), "Frame2"},
    };
    for (const auto& b : buttons) {
        auto* button = form->findChild<QPushButton*>(QLatin1String(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QLatin1String(b.caption));
        EXPECT_EQ(button->geometry(), b.geometry) << b.name;
        EXPECT_EQ(button->parentWidget()->objectName(), QLatin1String(b.parent));
        EXPECT_EQ(button->font().family(), QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 11.25);
        EXPECT_TRUE(button->font().bold());
        EXPECT_EQ(button->palette().color(QPalette::Button), QColor(Qt::white));
    }
    EXPECT_EQ(tests::requiredChild<QPushButton>(*form, "PushButton2_0")->objectName(),
              QStringLiteral("PushButton2_0"));
    EXPECT_EQ(tests::requiredChild<QPushButton>(*form, "PushButton2_1")->objectName(),
              QStringLiteral("PushButton2_1"));

    auto* frame = form->findChild<QGroupBox*>(QStringLiteral("Frame2"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("Telephone List data:"));
    EXPECT_EQ(frame->geometry(), QRect(8, 40, 520, 300));
    EXPECT_EQ(frame->palette().color(QPalette::Window), QColor(Qt::white));

    auto* grid = form->findChild<ui::PhoneListGrid*>(QStringLiteral("DataGrid1"));
    ASSERT_EQ(grid, tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1"));
    EXPECT_EQ(grid->parentWidget(), frame);
    EXPECT_EQ(grid->geometry(), QRect(17, 20, 486, 236));
    EXPECT_EQ(grid->toolTip(), QStringLiteral("To enter Description select row and type "
                                              "Description. Then press Enter to finish changes."));
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(Qt::white));
    for (const QFont& font : {grid->font(), grid->horizontalHeader()->font()}) {
        EXPECT_EQ(font.family(), QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.0);
        EXPECT_TRUE(font.bold());
    }
    EXPECT_EQ(form->font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(form->font().bold());
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(Qt::white));
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(tests::gridModelOf(*form)->headerData(c, Qt::Horizontal).toString(),
                  phonelist::columnNames()[c]);

    // Tab order: the grid, "Start Creating Template", insert, "Delete All", delete.
    EXPECT_EQ(nextTabStop(grid), tests::requiredChild<QPushButton>(*form, "PushButton22"));
    EXPECT_EQ(nextTabStop(tests::requiredChild<QPushButton>(*form, "PushButton22")),
              tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    EXPECT_EQ(nextTabStop(tests::requiredChild<QPushButton>(*form, "PushButton2_0")),
              tests::requiredChild<QPushButton>(*form, "PushButton3"));
    EXPECT_EQ(nextTabStop(tests::requiredChild<QPushButton>(*form, "PushButton3")),
              tests::requiredChild<QPushButton>(*form, "PushButton2_1"));
    // The last button leads back to the grid, so Tab goes round these five controls and stops
    // nowhere else.
    EXPECT_EQ(nextTabStop(tests::requiredChild<QPushButton>(*form, "PushButton2_1")), grid);
}

TEST_F(MainWindowTest, LoadTakesItsStepsInOrder) {
    writeCursorFile(env.programFolder() + "/HAND-M.CUR", 0, 0);
    QDir().mkpath(env.programFolder() + "/x");
    QFile skin(env.programFolder() + "/x/o.cjs");
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write("QPushButton { padding: 1px; }");
    skin.close();
    // This draw makes the load open the page. Without it, openUrl would not be called and `seen`
    // would keep its starting values.
    services.drawPercent = [] { return 7; };
    // Every field starts at a value that fails its check below, so a page that was never opened
    // cannot pass for a correct order.
    struct Seen {
        QString title;
        QString styleSheet;
        bool iconSet = false;
        int gridRows = -1;
        bool handLoaded = true;
        bool visible = true;
    } seen;
    // The page is opened in the middle of the load, which lets this function note what has been
    // done by then and what is still to come.
    services.openUrl = [&](const QUrl&) {
        seen.title = form->windowTitle();
        seen.styleSheet = form->styleSheet();
        seen.iconSet = !form->windowIcon().isNull();
        seen.gridRows = tests::gridModelOf(*form)->rowCount();
        seen.handLoaded =
            tests::requiredChild<ui::WindowPointer>(*form, "WindowPointer")->hasMouseIcon();
        seen.visible = form->isVisible();
        return true;
    };
    // Not start(), which also shows the window: here the load is run alone, with `form` already
    // set when openUrl reads it.
    makeWindow();
    form->load();
    EXPECT_EQ(seen.title, QStringLiteral("Brindlemark")) << "caption before the page";
    EXPECT_TRUE(seen.iconSet);
    EXPECT_EQ(seen.styleSheet, QStringLiteral("QPushButton { padding: 1px; }")) << "skin first";
    EXPECT_EQ(seen.gridRows, 0) << "the rows come after the page";
    EXPECT_FALSE(seen.handLoaded) << "the hand cursor comes after the page";
    EXPECT_FALSE(seen.visible);
    EXPECT_TRUE(tests::requiredChild<ui::WindowPointer>(*form, "WindowPointer")->hasMouseIcon());
    EXPECT_EQ(form->mousePointer(), report::MousePointer::Default);
    EXPECT_EQ(tests::gridModelOf(*form)->rowCount(), 30);
    EXPECT_FALSE(form->isVisible()) << "the program shows the window after the load";
}

TEST_F(MainWindowTest, FirstShowCentresTheWindowWithItsFrame) {
    start();
    const QRect area = form->screen()->geometry();
    const QRect frame = form->frameGeometry();
    // The checks below need a real frame: with none, centring the frame and centring the bare
    // window would give the same place.
    ASSERT_GT(frame.width(), form->width()) << "the platform frames its windows";
    ASSERT_GT(frame.height(), form->height());
    // The space left over is halved. On a screen 1920 wide, a frame of 540 starts at (1920 - 540)
    // / 2 = 690.
    EXPECT_EQ(frame.left(), area.left() + (area.width() - frame.width()) / 2);
    EXPECT_EQ(frame.top(), area.top() + (area.height() - frame.height()) / 2);

    // Coming back from the preview shows the window where the user left it.
    form->move(10, 20);
    form->hide();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(10, 20));
}

TEST_F(MainWindowTest, TooltipShowsWhenResting) {
    start();
    const QPoint centre = cellCentre(2, 2);
    // Qt sends this event when the mouse has rested for a while; sending it directly saves the
    // wait. It carries the point twice, in the viewport's and in the screen's coordinates.
    QHelpEvent help(QEvent::ToolTip, centre,
                    tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")
                        ->viewport()
                        ->mapToGlobal(centre));
    QApplication::sendEvent(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(),
                            &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), ui::MainWindow::kGridToolTip);
    // The tooltip belongs to the whole application and would still be up in the next test.
    QToolTip::hideText();
}

TEST_F(MainWindowTest, FirstStartShowsThirtyEmptyRowsFirstCurrent) {
    // Nothing is stored, so the load falls back to 30 rows of empty texts and makes the first one
    // current.
    start();
    EXPECT_EQ(tests::gridModelOf(*form)->rowCount(), 30);
    EXPECT_EQ(tests::gridModelOf(*form)->columnCount(), 8);
    EXPECT_EQ(table().CurrentPosition(), 0);
    EXPECT_EQ(gridRow(), 0);
    EXPECT_EQ(selectedGridRows(), QList<int>{0});
    for (int r = 0; r < 30; ++r)
        EXPECT_EQ(
            tests::gridModelOf(*form)->data(tests::gridModelOf(*form)->index(r, 3)).toString(),
            QString());
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MainWindowTest, EditedCellIsStoredAtClosingAndShownAtTheNextStart) {
    start();
    // Quotes, a comma, an equals sign, a percent sign and a letter beyond ASCII all have to come
    // back unchanged from the settings file.
    editCell(2, 1, QStringLiteral("Zoë, \"Jo\" = 100%"));
    EXPECT_EQ(table().ValueAt(2, 1), phonelist::FieldValue(QStringLiteral("Zoë, \"Jo\" = 100%")));
    // rowKey() takes the column first and counts from 1, so the cell in row 2, column 1 of the
    // table is stored under rowKey(2, 3).
    EXPECT_TRUE(env.store().getSetting(rowKey(2, 3)).isEmpty()) << "rows are stored at closing";
    form->close();
    EXPECT_EQ(env.store().getSetting(QStringLiteral("RowCount")), QStringLiteral("30"));
    EXPECT_EQ(env.store().getSetting(rowKey(2, 3)), QStringLiteral("Zoë, \"Jo\" = 100%"));
    // The second window has a table of its own to fill, so the text it shows can only have come
    // from the store.
    dropWindow();
    start();
    EXPECT_EQ(tests::gridModelOf(*form)->data(tests::gridModelOf(*form)->index(2, 1)).toString(),
              QStringLiteral("Zoë, \"Jo\" = 100%"));
}

TEST_F(MainWindowTest, TypingOnASelectedCellStartsAnEdit) {
    start();
    clickCell(3, 1);
    // The key that opens the editor must also be its first character: "Q" and the "uinn" typed
    // afterwards make "Quinn".
    QTest::keyClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1"), 'Q');
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing();
    }));
    typeText(QApplication::focusWidget(), QStringLiteral("uinn"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return !tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing();
    }));
    EXPECT_EQ(table().ValueAt(3, 1), phonelist::FieldValue(QStringLiteral("Quinn")));
    EXPECT_EQ(table().CurrentPosition(), 3);
}

TEST_F(MainWindowTest, EscapeCancelsAnEditAndNothingIsStamped) {
    start();
    editCell(4, 0, QStringLiteral("Typed"), Qt::Key_Escape);
    // The cell still holds the empty text the load gave it, not a null.
    EXPECT_EQ(table().ValueAt(4, 0), phonelist::FieldValue(QString()));
    EXPECT_TRUE(env.store().getSetting(QStringLiteral("Last Updated")).isEmpty());
}

TEST_F(MainWindowTest, EditOpenAtClosingReachesTheStore) {
    start();
    openEditor(1, 0);
    typeText(QApplication::focusWidget(), QStringLiteral("Unfinished"));
    // No key has ended the edit, so closing has to commit the open editor before the rows are
    // written.
    form->close();
    EXPECT_EQ(env.store().getSetting(rowKey(1, 2)), QStringLiteral("Unfinished"));
}

TEST_F(MainWindowTest, EditorTakesNoMoreThanACellHolds) {
    start();
    openEditor(0, 3);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    EXPECT_EQ(editor->maxLength(), phonelist::RecordSet::kMaxTextLength);
    // insert() respects maxLength, so the 50 characters too many are cut off before the text
    // reaches the table.
    editor->insert(QString(phonelist::RecordSet::kMaxTextLength + 50, 'a'));
    QTest::keyClick(editor, Qt::Key_Enter);
    ASSERT_TRUE(QTest::qWaitFor([this] {
        return !tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->isEditing();
    }));
    EXPECT_EQ(table().ValueAt(0, 3)->size(), phonelist::RecordSet::kMaxTextLength);
    // Goes past the editor to the model, which keeps the limit itself: one character too many is
    // refused with false and a message, and the text of the cell stays.
    EXPECT_FALSE(
        tests::gridModelOf(*form)->setData(tests::gridModelOf(*form)->index(0, 3),
                                           QString(phonelist::RecordSet::kMaxTextLength + 1, 'b')));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("32,767")));
    EXPECT_EQ(table().ValueAt(0, 3).value_or(QString()).left(1), QStringLiteral("a"));
}

TEST_F(MainWindowTest, CurrentRowFollowsTheSelectionBothWays) {
    start();
    clickCell(5, 2);
    EXPECT_EQ(table().CurrentPosition(), 5);
    // Now the other direction: a move made on the record set has to carry the grid's current row
    // and its selection along.
    table().SetCurrentPosition(9);
    EXPECT_EQ(gridRow(), 9);
    EXPECT_EQ(selectedGridRows(), QList<int>{9});
    QTest::keyClick(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1"), Qt::Key_Down);
    EXPECT_EQ(table().CurrentPosition(), 10);
    table().MoveFirst();
    EXPECT_EQ(gridRow(), 0);
}

TEST_F(MainWindowTest, EditingStampsLastUpdatedAndCommandsDoNot) {
    storeRows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    start();
    clickCell(1, 0);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    dialogs.answerNext(core::Yes);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_1"));
    dialogs.answerNext(core::Yes);
    click(tests::requiredChild<QPushButton>(*form, "PushButton3"));
    // Once the writer is idle, a stamp written with any of the three commands would already be in
    // the store. Checking earlier could miss one that is still on its way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !storeWriter->busy(); }));
    EXPECT_TRUE(env.store().getSetting(QStringLiteral("Last Updated")).isEmpty());
    editCell(0, 6, QStringLiteral("07700 900123"));
    // The stamp goes with the edit's write, in the background.
    EXPECT_TRUE(QTest::qWaitFor([this] {
        return env.store().getSetting(QStringLiteral("Last Updated")) ==
               phonelist::lastUpdatedText(kEditMoment);
    }));
    EXPECT_EQ(env.store().getSetting(rowKey(7, 1)), QStringLiteral("07700 900123"));
}

TEST_F(MainWindowTest, InsertBelowTheThirdOfFiveRows) {
    // storeRows() also gives the nth row the number "555-n", which shows where a row has come
    // from. After the insert, D has moved from index 3 to 4 and must still carry "555-4".
    storeRows({"A", "B", "C", "D", "E"});
    start();
    clickCell(2, 4);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    EXPECT_EQ(lastNames(), (QStringList{"A", "B", "C", "", "D", "E"}));
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(table().ValueAt(3, c), phonelist::FieldValue(QString())) << c;
    EXPECT_EQ(table().ValueAt(4, 4), phonelist::FieldValue(QStringLiteral("555-4")));
    EXPECT_EQ(table().ValueAt(2, 4), phonelist::FieldValue(QStringLiteral("555-3")));
    EXPECT_EQ(table().CurrentPosition(), 3);
    EXPECT_EQ(gridRow(), 3);
    EXPECT_EQ(selectedGridRows(), QList<int>{3});
    EXPECT_TRUE(dialogs.boxes.empty());
    // Painting of the window has to be on again once the command is done.
    EXPECT_FALSE(!form->updatesEnabled());
}

TEST_F(MainWindowTest, InsertBelowTheFirstAndTheLastRow) {
    storeRows({"A", "B", "C"});
    start();
    // Nothing is clicked first: after the load the first row is current, and the new row goes
    // below it.
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    EXPECT_EQ(lastNames(), (QStringList{"A", "", "B", "C"}));
    EXPECT_EQ(gridRow(), 1);
    clickCell(3, 0);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    EXPECT_EQ(lastNames(), (QStringList{"A", "", "B", "C", ""}));
    EXPECT_EQ(table().CurrentPosition(), 4);
    EXPECT_EQ(gridRow(), 4);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MainWindowTest, InsertKeepsNullsAndTexts) {
    storeRows({"A", "B"});
    start();
    // B moves from index 1 to 2 when the row goes in above it. Its null has to move along and must
    // not turn into an empty text, which is a different value.
    table().SetValueAt(1, 2, std::nullopt);
    clickCell(0, 0);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    EXPECT_EQ(table().ValueAt(2, 2), phonelist::FieldValue()) << "a null stays null";
    EXPECT_EQ(table().ValueAt(2, 4), phonelist::FieldValue(QStringLiteral("555-2")));
}

TEST_F(MainWindowTest, InsertOnAnEmptyTableAddsOneSelectedRow) {
    // A stored count of 0 is taken as an empty table; only a missing count gives the 30 rows of a
    // first start.
    env.store().saveSetting(QStringLiteral("RowCount"), QStringLiteral("0"));
    start();
    ASSERT_EQ(table().RecordCount(), 0);
    // There is no current row to go below, so the command has to add the first row without an
    // error report.
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    ASSERT_EQ(table().RecordCount(), 1);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(table().ValueAt(0, c), phonelist::FieldValue(QString()));
    EXPECT_EQ(table().CurrentPosition(), 0);
    EXPECT_EQ(gridRow(), 0);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MainWindowTest, InsertRightAfterADeletionGoesBelowTheRowTheGridShows) {
    storeRows({"A", "B", "C", "D"});
    start();
    clickCell(1, 0);
    // C moves up into the place of B and has to become current in both the grid and the table. The
    // insert that follows relies on that position to land between C and D.
    dialogs.answerNext(core::Yes);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_1"));
    EXPECT_EQ(lastNames(), (QStringList{"A", "C", "D"}));
    EXPECT_EQ(gridRow(), 1);
    EXPECT_EQ(table().CurrentPosition(), 1);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    EXPECT_EQ(lastNames(), (QStringList{"A", "C", "", "D"}));
    EXPECT_EQ(gridRow(), 2);
    ASSERT_EQ(dialogs.boxes.size(), 2u) << "the question and \"Row deleted.\", no error report";
}

TEST_F(MainWindowTest, InsertWorksBeyondFiveHundredRows) {
    QStringList names;
    for (int r = 1; r <= 700; ++r)
        names << QStringLiteral("N%1").arg(r);
    storeRows(names);
    start();
    // Position 649 holds N650. The new row takes index 650, and N651 to N700 each move down by
    // one, the last to index 700.
    table().SetCurrentPosition(649);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    ASSERT_EQ(table().RecordCount(), 701);
    EXPECT_EQ(table().ValueAt(649, 0), phonelist::FieldValue(QStringLiteral("N650")));
    EXPECT_EQ(table().ValueAt(650, 0), phonelist::FieldValue(QString()));
    EXPECT_EQ(table().ValueAt(651, 0), phonelist::FieldValue(QStringLiteral("N651")));
    EXPECT_EQ(table().ValueAt(700, 0), phonelist::FieldValue(QStringLiteral("N700")));
    EXPECT_EQ(gridRow(), 650);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MainWindowTest, InsertOnAFullSheetIsRefusedWithAMessage) {
    // Only the count is stored and no rows; the load still makes a table of that size.
    env.store().saveSetting(QStringLiteral("RowCount"), QString::number(phonelist::kMaxRows));
    start();
    ASSERT_EQ(table().RecordCount(), phonelist::kMaxRows);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    EXPECT_EQ(table().RecordCount(), phonelist::kMaxRows);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("65532")));
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Information"));
}

TEST_F(MainWindowTest, DeleteAnsweredNoLeavesTheTable) {
    storeRows({"Abbott", "Baker"});
    start();
    clickCell(1, 3);
    dialogs.answerNext(core::No);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_1"));
    EXPECT_EQ(lastNames(), (QStringList{"Abbott", "Baker"}));
    // A single box: after No there is no "Row deleted." message.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("Do you really want delete this row ?\r\n(Baker)"));
    EXPECT_EQ(dialogs.boxes[0].caption, kQuestionCaption);
    EXPECT_EQ(dialogs.boxes[0].style, kQuestionStyle);
}

TEST_F(MainWindowTest, DeleteAnsweredYesRemovesTheRowThenSaysSo) {
    storeRows({"Abbott", "Baker", "Carter"});
    start();
    clickCell(1, 0);
    dialogs.answerNext(core::Yes);
    bool lockedWhileAsking = true;
    // Each hook serves one box, in the order they are queued: this one sees the question and the
    // next one the closing message.
    dialogs.onNextBox([&](const auto&) { lockedWhileAsking = !form->updatesEnabled(); });
    bool deletedBeforeMessage = false;
    dialogs.onNextBox([&](const auto&) { deletedBeforeMessage = table().RecordCount() == 2; });
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_1"));
    EXPECT_EQ(lastNames(), (QStringList{"Abbott", "Carter"}));
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("Row deleted."));
    EXPECT_EQ(dialogs.boxes[1].caption, QStringLiteral("Information"));
    EXPECT_EQ(dialogs.boxes[1].style, core::Information);
    // Painting must stay on during the question, while the user is still looking at the row it
    // asks about.
    EXPECT_FALSE(lockedWhileAsking);
    EXPECT_TRUE(deletedBeforeMessage);
    EXPECT_FALSE(!form->updatesEnabled());
    EXPECT_EQ(gridRow(), 1) << "the row that moved up is shown selected";
    EXPECT_EQ(table().CurrentPosition(), 1);
}

TEST_F(MainWindowTest, DeleteOfTheLastRowSelectsTheNewLastRow) {
    storeRows({"Abbott", "Baker"});
    start();
    clickCell(1, 0);
    // Index 1 is gone after the deletion, so the current row has to fall back to index 0 instead
    // of pointing past the end.
    dialogs.answerNext(core::Yes);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_1"));
    EXPECT_EQ(lastNames(), QStringList{"Abbott"});
    EXPECT_EQ(table().CurrentPosition(), 0);
    EXPECT_EQ(gridRow(), 0);
}

TEST_F(MainWindowTest, DeleteQuestionShowsEmptyParenthesesForNoLastName) {
    storeRows({"", "Baker"});
    start();
    // Row 0 has an empty last name and row 1 now a null one. The question must treat them alike
    // and show nothing between the parentheses.
    table().SetValueAt(1, 0, std::nullopt);
    for (int row : {0, 1}) {
        clickCell(row, 2);
        dialogs.answerNext(core::No);
        click(tests::requiredChild<QPushButton>(*form, "PushButton2_1"));
        // The boxes add up over the loop, so the question of this round is the last one.
        EXPECT_EQ(dialogs.boxes.back().text,
                  QStringLiteral("Do you really want delete this row ?\r\n()"));
    }
}

TEST_F(MainWindowTest, DeleteOnAnEmptyTableReportsLine228AndDeletesNothing) {
    env.store().saveSetting(QStringLiteral("RowCount"), QStringLiteral("0"));
    start();
    // No question comes first: the only box is the error report. Painting has to be switched on
    // again on this path too.
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_1"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Application Error"));
    EXPECT_TRUE(dialogs.boxes[0].text.contains(
        QStringLiteral("in Quenwick11/29/2013.Form1.PushButton2_Click at line 228")));
    EXPECT_FALSE(!form->updatesEnabled());
}

TEST_F(MainWindowTest, DeleteAllGivesTheCountOfTheLoadOnAFirstStart) {
    // A null pointer stands for a store without a row count, for which the load makes 30 rows.
    const struct {
        const char* stored;
        int rows;
    } cases[] = {{"12", 12}, {"0", 0}, {nullptr, 30}};
    for (const auto& c : cases) {
        dropWindow();
        // A first start (nothing stored), or a store of a version that kept no closing count.
        QFile::remove(env.settingsFile());
        env.reopenStore();
        // The services keep the store they were given, so they need the reopened one before
        // start() makes the next window.
        services.store = env.sharedStore();
        if (c.stored)
            env.store().saveSetting(QStringLiteral("RowCount"), QLatin1String(c.stored));
        start();
        // The extra row makes the present count differ from the expected one, such as 13 against
        // 12, so Delete All cannot pass by keeping the number of rows it finds.
        click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
        const QString stampBefore = env.store().getSetting(QStringLiteral("Last Updated"));
        const std::size_t boxesBefore = dialogs.boxes.size();
        dialogs.answerNext(core::Yes);
        click(tests::requiredChild<QPushButton>(*form, "PushButton3"));
        ASSERT_EQ(dialogs.boxes.size(), boxesBefore + 1) << "no error report";
        EXPECT_EQ(dialogs.boxes.back().text, QStringLiteral("Do you really want clear ?"));
        EXPECT_EQ(dialogs.boxes.back().style, kQuestionStyle);
        EXPECT_EQ(dialogs.boxes.back().caption, kQuestionCaption);
        EXPECT_EQ(table().RecordCount(), c.rows);
        EXPECT_EQ(tests::gridModelOf(*form)->rowCount(), c.rows);
        // Delete All puts a new record set in place, and the grid's model has to be bound to that
        // one and not to the one it replaces.
        EXPECT_EQ(tests::gridModelOf(*form)->recordSet(), &table());
        for (int r = 0; r < c.rows; ++r)
            ASSERT_EQ(table().ValueAt(r, 0), phonelist::FieldValue(QString()));
        // With no rows there is nothing to make current, which gridRow() reports as -1.
        EXPECT_EQ(gridRow(), c.rows ? 0 : -1);
        EXPECT_EQ(env.store().getSetting(QStringLiteral("Last Updated")), stampBefore);
    }
}

// Every change reaches the store in the background, but Delete All keeps to the count the
// window last closed with.
TEST_F(MainWindowTest, DeleteAllAfterABackgroundWriteGivesTheCountOfTheLastClosing) {
    // Eleven rows and one inserted make 12 at the closing. The next window inserts one more, and
    // its background write sets RowCount to 13 but leaves ClosedRowCount at 12, the number that
    // Delete All then gives.
    storeRows(QStringList(11, QStringLiteral("Closed")));
    start();
    clickCell(0, 0);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    ASSERT_TRUE(form->close());
    EXPECT_EQ(env.store().getSetting(QStringLiteral("ClosedRowCount")), QStringLiteral("12"));
    dropWindow();

    start();
    clickCell(0, 0);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    ASSERT_EQ(table().RecordCount(), 13);
    // The stored value is checked along with the writer, since an idle writer alone does not show
    // that the insert has been written.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !storeWriter->busy() &&
               env.store().getSetting(QStringLiteral("RowCount")) == QStringLiteral("13");
    }));
    EXPECT_EQ(env.store().getSetting(QStringLiteral("ClosedRowCount")), QStringLiteral("12"));
    dialogs.answerNext(core::Yes);
    click(tests::requiredChild<QPushButton>(*form, "PushButton3"));
    EXPECT_EQ(table().RecordCount(), 12);
    EXPECT_EQ(tests::gridModelOf(*form)->rowCount(), 12);
}

TEST_F(MainWindowTest, DeleteAllAnsweredNoKeepsTheTable) {
    storeRows({"Abbott", "Baker"});
    start();
    phonelist::RecordSet* before = &table();
    dialogs.answerNext(core::No);
    click(tests::requiredChild<QPushButton>(*form, "PushButton3"));
    // The same address as before: on No the record set is not replaced at all.
    EXPECT_EQ(&table(), before);
    EXPECT_EQ(lastNames(), (QStringList{"Abbott", "Baker"}));
}

TEST_F(MainWindowTest, DeleteAllWhoseNewTableFailsGoesOnWithTheOldOneReportingEachLine) {
    storeRows({"Abbott", "Baker"});
    start();
    phonelist::RecordSet* before = &table();
    // The table maker throws, so there is no new table. The command reports the error and goes on
    // to its next step with the table it has.
    form->rowCommands().setTableMaker(
        []() -> std::unique_ptr<phonelist::RecordSet> { throw std::bad_alloc(); });
    dialogs.answerNext(core::Yes);
    click(tests::requiredChild<QPushButton>(*form, "PushButton3"));
    // The old table is open, so defining its fields and opening it fail in turn; the rows
    // are still added to it and the grid is bound again.
    QList<int> lines;
    // Box 0 is the question, so the error reports begin at 1.
    for (std::size_t i = 1; i < dialogs.boxes.size(); ++i) {
        const QString& text = dialogs.boxes[i].text;
        EXPECT_EQ(dialogs.boxes[i].caption, QStringLiteral("Application Error"));
        const qsizetype at = text.indexOf(QStringLiteral("PushButton3_Click at line "));
        ASSERT_GE(at, 0) << text.toStdString();
        // 26 is the length of "PushButton3_Click at line ", and the numbers expected after it have
        // three digits each.
        lines << text.mid(at + 26, 3).toInt();
        EXPECT_TRUE(text.startsWith(i == 1 ? QStringLiteral("std::bad_alloc\r\n")
                                           : QStringLiteral("Operation is not allowed when the "
                                                            "object is open.\r\n")))
            << text.toStdString();
    }
    // Eleven reports in running order: the first for the table that could not be made, the other
    // ten for steps that an open record set refuses.
    EXPECT_EQ(lines, (QList<int>{102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 122}));
    EXPECT_EQ(&table(), before);
    // The load had two rows, so two empty ones are added. As the old table was not replaced, they
    // come after Abbott and Baker and make 4.
    EXPECT_EQ(lastNames(), (QStringList{"Abbott", "Baker", "", ""}));
    EXPECT_EQ(tests::gridModelOf(*form)->recordSet(), &table());
    EXPECT_EQ(tests::gridModelOf(*form)->rowCount(), 4);
    EXPECT_EQ(gridRow(), 0);
}

TEST_F(MainWindowTest, GridModelStaysConsistentThroughEveryCommand) {
    storeRows({"A", "B", "C", "D"});
    start();
    // The tester follows the model's signals and ends the program at the first one that does not
    // fit its contents, such as rows removed without notice. The commands below therefore need few
    // checks of their own.
    QAbstractItemModelTester tester(tests::gridModelOf(*form),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    clickCell(2, 0);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    dialogs.answerNext(core::Yes);
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_1"));
    editCell(0, 0, QStringLiteral("Changed"));
    dialogs.answerNext(core::Yes);
    click(tests::requiredChild<QPushButton>(*form, "PushButton3"));
    // The insert and the delete cancel out, and Delete All gives the count of the load, 4.
    EXPECT_EQ(tests::gridModelOf(*form)->rowCount(), 4);
}

TEST_F(MainWindowTest, HandOverButtonsArrowOverFrameGridAndBackground) {
    // The two coordinates of the hot spot differ, so reading them the wrong way round would show
    // in the check below.
    writeCursorFile(env.programFolder() + "/HAND-M.CUR", 4, 6);
    start();
    ASSERT_TRUE(tests::requiredChild<ui::WindowPointer>(*form, "WindowPointer")->hasMouseIcon());
    EXPECT_EQ(form->mousePointer(), report::MousePointer::Default);
    for (QPushButton* button : {tests::requiredChild<QPushButton>(*form, "PushButton22"),
                                tests::requiredChild<QPushButton>(*form, "PushButton2_0"),
                                tests::requiredChild<QPushButton>(*form, "PushButton3"),
                                tests::requiredChild<QPushButton>(*form, "PushButton2_1")}) {
        QTest::mouseMove(button, button->rect().center());
        EXPECT_EQ(form->mousePointer(), report::MousePointer::Custom)
            << button->objectName().toStdString();
        EXPECT_EQ(form->cursor().shape(), Qt::BitmapCursor);
        EXPECT_EQ(form->cursor().hotSpot(), QPoint(4, 6));
        QWidget* frame = form->findChild<QWidget*>(QStringLiteral("Frame2"));
        // This point is on the frame itself: the grid and the last button end at x = 17 + 486 =
        // 336 + 167 = 503, while the frame is 520 wide and the point is at 516.
        QTest::mouseMove(frame, QPoint(frame->width() - 4, frame->height() / 2));
        EXPECT_EQ(form->mousePointer(), report::MousePointer::Default);
        EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    }
    // Back over a button first, so that the arrow over the grid is a change and not left from the
    // step before.
    QTest::mouseMove(tests::requiredChild<QPushButton>(*form, "PushButton22"),
                     tests::requiredChild<QPushButton>(*form, "PushButton22")->rect().center());
    QTest::mouseMove(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(),
                     cellCentre(1, 1));
    EXPECT_EQ(form->mousePointer(), report::MousePointer::Default);
    QTest::mouseMove(tests::requiredChild<QPushButton>(*form, "PushButton22"),
                     tests::requiredChild<QPushButton>(*form, "PushButton22")->rect().center());
    // Two pixels in from the left and the bottom edge lies outside the frame, which starts at x =
    // 8, so the window's own background gets the move.
    QTest::mouseMove(form.get(), QPoint(2, form->height() - 2));
    EXPECT_EQ(form->mousePointer(), report::MousePointer::Default);
}

TEST_F(MainWindowTest, HourglassStaysOverButtonsAndGrid) {
    writeCursorFile(env.programFolder() + "/HAND-M.CUR", 1, 1);
    start();
    // Mouse moves switch between Custom over a button and Default elsewhere. While the hourglass
    // is set they must leave it alone, or it would vanish as soon as the mouse moved during a run.
    form->setMousePointer(report::MousePointer::Hourglass);
    QTest::mouseMove(tests::requiredChild<QPushButton>(*form, "PushButton2_0"),
                     tests::requiredChild<QPushButton>(*form, "PushButton2_0")->rect().center());
    QTest::mouseMove(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(),
                     cellCentre(0, 0));
    EXPECT_EQ(form->mousePointer(), report::MousePointer::Hourglass);
    EXPECT_EQ(form->cursor().shape(), Qt::WaitCursor);
}

TEST_F(MainWindowTest, WithoutOrWithABrokenCursorFileThePointerIsAlwaysTheArrow) {
    // The empty content stands for having no file at all; the other is a file that cannot be read
    // as a cursor.
    for (const QByteArray& content : {QByteArray(), QByteArray("not a cursor at all")}) {
        dropWindow();
        QFile::remove(env.programFolder() + "/HAND-M.CUR");
        if (!content.isEmpty()) {
            QFile file(env.programFolder() + "/HAND-M.CUR");
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        start();
        EXPECT_FALSE(
            tests::requiredChild<ui::WindowPointer>(*form, "WindowPointer")->hasMouseIcon());
        QTest::mouseMove(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(),
                         cellCentre(0, 0));
        QTest::mouseMove(tests::requiredChild<QPushButton>(*form, "PushButton3"),
                         tests::requiredChild<QPushButton>(*form, "PushButton3")->rect().center());
        // The pointer is still set to Custom over a button. With no hand loaded, what Custom shows
        // on the screen is the arrow.
        EXPECT_EQ(form->mousePointer(), report::MousePointer::Custom);
        EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    }
}

TEST_F(MainWindowTest, SkinFileOfAnyKindLetsStartUpGoOn) {
    // A valid style sheet, an empty file, binary data and broken syntax. The length 10 is given
    // because the binary data begins with a zero byte, where a C string would end.
    for (const QByteArray& skin : {QByteArray("QGroupBox { color: navy; }"), QByteArray(),
                                   QByteArray("\x00\x01\x02garbage", 10), QByteArray("{{{")}) {
        dropWindow();
        QDir().mkpath(env.programFolder() + "/x");
        QFile file(env.programFolder() + "/x/o.cjs");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(skin);
        file.close();
        start();
        // The full 30 rows show that the load went on past the skin, which it reads before it
        // fills the grid.
        EXPECT_EQ(table().RecordCount(), 30);
        EXPECT_TRUE(form->isVisible());
    }
}

TEST_F(MainWindowTest, WithoutSpreadsheetTheMessageFollowsTheFilledGrid) {
    // The engine has to be replaced before start(), because the message comes during the start.
    engine = workbook::Engine(workbook::FaultPlan().failStarting());
    int rowsWhenTold = -1;
    // The hook counts the grid's rows while the box is up: -1 would mean that no box came and 0
    // that it came before the rows.
    dialogs.onNextBox([&](const auto&) { rowsWhenTold = tests::gridModelOf(*form)->rowCount(); });
    start();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("Excel is not installed on this computer. You need to have it "
                             "installed to use this software."));
    EXPECT_EQ(rowsWhenTold, 30);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(MainWindowTest, SessionEndStoresTheRowsAndKeepsTheWindow) {
    start();
    editCell(0, 0, QStringLiteral("Session"));
    // Moves the current row off the first one, so that a save which walks through the table and
    // does not go back would be noticed.
    clickCell(3, 0);
    // The watcher is given the saving alone, so the end of a session stores the rows without
    // closing the window.
    ui::SessionEndWatcher sessionEnd([this] { form->saveRows(); });
    sessionEnd.commitSessionData();
    EXPECT_EQ(env.store().getSetting(rowKey(1, 1)), QStringLiteral("Session"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(table().CurrentPosition(), 3);
}

TEST_F(MainWindowTest, SignalStoresTheRowsAndAsksTheProgramToEnd) {
    start();
    ui::SessionEndWatcher sessionEnd([this] { form->saveRows(); });
    EXPECT_FALSE(sessionEnd.endRequested());
    editCell(2, 7, QStringLiteral("sig@example.org"));
    // No signal is raised; the method is called as if one had arrived. It saves through the
    // callback and only notes the wish to end, which leaves the ending to the program.
    sessionEnd.endOnSignal(SIGTERM);
    EXPECT_TRUE(sessionEnd.endRequested());
    EXPECT_EQ(env.store().getSetting(rowKey(8, 3)), QStringLiteral("sig@example.org"));
}

TEST_F(MainWindowTest, SignalBeforeTheRowsAreLoadedWritesNothing) {
    storeRows({"Abbott"});
    // The window exists but its load has not run, so its table does not hold the stored rows yet.
    // Saving at this point would replace them with nothing, and saveRows() therefore has to write
    // only after a load.
    makeWindow();
    ui::SessionEndWatcher sessionEnd([this] { form->saveRows(); });
    sessionEnd.endOnSignal(SIGTERM);
    EXPECT_EQ(env.store().getSetting(QStringLiteral("RowCount")), QStringLiteral("1"));
    EXPECT_EQ(env.store().getSetting(rowKey(1, 1)), QStringLiteral("Abbott"));
}

TEST_F(MainWindowTest, ClosingWhenTheStoreCannotBeWrittenAsksBeforeLosingRows) {
    start();
    editCell(0, 0, QStringLiteral("Precious"));
    // A folder where the store file should be makes every write fail.
    QFile::remove(env.settingsFile());
    ASSERT_TRUE(QDir().mkpath(env.settingsFile()));
    // No means not to lose the rows: close() returns false, and the window stays open with the
    // edit in its table.
    dialogs.answerNext(core::No);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_TRUE(
        dialogs.boxes.back().text.startsWith(QStringLiteral("The phone list could not be saved")));
    // With the folder out of the way the store can be written again, and closing the same window
    // saves the edit that was kept.
    QDir().rmdir(env.settingsFile());
    EXPECT_TRUE(form->close());
    // As the next start reads it.
    EXPECT_EQ(env.reopenStore().getSetting(rowKey(1, 1)), QStringLiteral("Precious"));
}

namespace {

// Stands in for the preview window and notes how the main window looked when it was shown.
struct PreviewSpy : report::PreviewPort {
    // Not owned. It has to point to the present window before a run, because showWindow() reads it
    // unchecked.
    ui::MainWindow* mainWindow = nullptr;
    int pictures = 0;
    bool pictureIsNull = true;
    QString excel;
    int shown = 0;
    bool lockedWhenShown = false;

    void setPreviewSnapshot(std::shared_ptr<const workbook::SheetSnapshot> picture) override {
        ++pictures;
        // A missing picture and one without any cells count the same.
        pictureIsNull = !picture || picture->size().isEmpty();
    }
    void setExcelFile(const QString& path, const core::Identity&) override { excel = path; }
    QString excelFile() const override { return excel; }
    void setMousePointer(report::MousePointer) override {}
    void showWindow() override {
        ++shown;
        // Updates that are off at this moment mean that the main window's painting is still locked
        // when the preview appears.
        lockedWhenShown = !mainWindow->updatesEnabled();
    }
};

// Gives the run a temporary folder of its own through the "temp" variable and starts the window on
// three stored rows. Since the window already exists when a test begins, a test that needs another
// engine has to drop it and start again.
class StartCreatingTemplateTest : public MainWindowTest {
protected:
    QTemporaryDir temp;
    QByteArray savedTemp;
    PreviewSpy preview;
    // How often the window asked for its preview window: the first run makes it.
    int previewsMade = 0;

    void SetUp() override {
        MainWindowTest::SetUp();
        savedTemp = qgetenv("temp");
        qputenv("temp", QFile::encodeName(temp.path()));
        // Must be set before start(). It hands out the fixture's own member, so the spy has to
        // outlive the window, which TearDown() drops first.
        makePreview = [this] {
            ++previewsMade;
            return &preview;
        };
        storeRows({"Abbott", "Baker", "Carter"});
        start();
        preview.mainWindow = form.get();
    }
    void TearDown() override {
        // A null array means that the variable was not set before, so it is removed again and not
        // left behind as an empty one.
        if (savedTemp.isNull())
            qunsetenv("temp");
        else
            qputenv("temp", savedTemp);
        MainWindowTest::TearDown();
    }

    // Lists one office process under the user running the test, which is enough to make the window
    // ask before it generates.
    void pretendSpreadsheetRuns() {
        services.listProcesses = [] {
            core::ProcessInfo office;
            office.pid = 4242;
            office.uid = ::getuid();
            office.executable = QStringLiteral("soffice.bin");
            office.command = QStringLiteral("soffice.bin");
            return std::vector<core::ProcessInfo>{office};
        };
    }
    void pretendNothingRuns() {
        services.listProcesses = [] { return std::vector<core::ProcessInfo>{}; };
    }
    QStringList workbooksInTemp() const {
        return QDir(temp.path()).entryList({QStringLiteral("*.xls")}, QDir::Files);
    }
};

} // namespace

TEST_F(StartCreatingTemplateTest, SpreadsheetRunningAndAnsweredNoGeneratesNothing) {
    pretendSpreadsheetRuns();
    dialogs.answerNext(core::No);
    std::optional<report::MousePointer> pointerWhileAsking;
    bool lockedWhileAsking = false;
    // Looks at the window from inside the question: the pointer is already back to the arrow so
    // that the user can answer, while painting is still locked.
    dialogs.onNextBox([&](const auto&) {
        pointerWhileAsking = form->mousePointer();
        lockedWhileAsking = !form->updatesEnabled();
    });
    click(tests::requiredChild<QPushButton>(*form, "PushButton22"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.startsWith(QStringLiteral("Excel may be open.")));
    EXPECT_EQ(pointerWhileAsking, report::MousePointer::Default);
    EXPECT_TRUE(lockedWhileAsking);
    EXPECT_EQ(form->mousePointer(), report::MousePointer::Default);
    EXPECT_FALSE(!form->updatesEnabled());
    EXPECT_EQ(preview.shown, 0);
    // After No the run stops before the preview window is even asked for.
    EXPECT_EQ(previewsMade, 0);
    EXPECT_TRUE(workbooksInTemp().isEmpty());
    EXPECT_TRUE(form->isVisible());
    click(tests::requiredChild<QPushButton>(*form, "PushButton2_0"));
    EXPECT_EQ(table().RecordCount(), 4) << "the window stays usable";
}

TEST_F(StartCreatingTemplateTest, AnsweredYesOrNothingRunningGenerates) {
    for (bool running : {true, false}) {
        // A completed run hides the window, so the second round has to show it again before it can
        // click.
        form->showWindow();
        // Assigned in place: the window asks for its preview once and keeps the pointer, which
        // still leads to this object. The assignment clears mainWindow as well, so it is set
        // again.
        preview = PreviewSpy{};
        preview.mainWindow = form.get();
        const std::size_t boxesBefore = dialogs.boxes.size();
        if (running) {
            pretendSpreadsheetRuns();
            dialogs.answerNext(core::Yes);
        } else {
            pretendNothingRuns();
        }
        click(tests::requiredChild<QPushButton>(*form, "PushButton22"));
        // The question is the only box of a good run, and it comes only when the spreadsheet seems
        // to be running.
        EXPECT_EQ(dialogs.boxes.size(), boxesBefore + (running ? 1 : 0)) << running;
        EXPECT_EQ(preview.shown, 1) << running;
        EXPECT_TRUE(preview.lockedWhenShown) << running;
        EXPECT_EQ(preview.pictures, 1);
        EXPECT_FALSE(preview.pictureIsNull);
        EXPECT_TRUE(QFile::exists(preview.excel)) << preview.excel.toStdString();
        EXPECT_EQ(form->mousePointer(), report::MousePointer::Default);
        EXPECT_FALSE(!form->updatesEnabled());
        // The run reaches this window as its main window: it hides it.
        EXPECT_FALSE(form->isVisible()) << "the run hides the main window";
        // Removed so that the next round cannot find this round's workbook and pass.
        QFile::remove(preview.excel);
    }
    EXPECT_EQ(previewsMade, 1) << "one preview window for every run";
}

TEST_F(StartCreatingTemplateTest, FailureInsideTheRunIsReportedThenPointerAndDrawingRestored) {
    // The window again, now with an engine that cannot add a workbook.
    dropWindow();
    engine =
        workbook::Engine(workbook::FaultPlan().failOperation(workbook::Operation::WorkbooksAdd));
    start();
    // The spy still points to the window that was dropped and needs the new one.
    preview.mainWindow = form.get();
    pretendNothingRuns();
    std::optional<report::MousePointer> pointerDuringRun;
    // The first box is the error report, which comes up before the run has cleaned up, so the hook
    // sees the pointer as it is during the run.
    dialogs.onNextBox([&](const auto&) { pointerDuringRun = form->mousePointer(); });
    click(tests::requiredChild<QPushButton>(*form, "PushButton22"));
    EXPECT_EQ(pointerDuringRun, report::MousePointer::Hourglass)
        << "the hourglass shows while the run goes on";
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes[0].caption, QStringLiteral("Application Error"));
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral(
        "in Quenwick11/29/2013.OrganizationalTelephoneList.GenerateReport0 at line")));
    // The error is reported where it happens and must not be reported a second time by the click
    // handler that started the run.
    for (const auto& box : dialogs.boxes)
        EXPECT_FALSE(box.text.contains(QStringLiteral("Form1.PushButton22_Click")));
    EXPECT_EQ(form->mousePointer(), report::MousePointer::Default);
    EXPECT_FALSE(!form->updatesEnabled());
}

namespace {

// Compares the whole text, mnemonic sign included, which is why the quit item is looked up as
// "&Quit". Gives null if the menu has no such item.
QAction* menuItem(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace

TEST_F(MainWindowTest, EditMenuItemsRunWhatTheButtonsRun) {
    storeRows({"A", "B", "C"});
    start();
    clickCell(1, 0);
    QAction* insert = menuItem(tests::requiredChild<QMenu>(*form, "EditMenu"),
                               QStringLiteral("Insert Below Selected Row"));
    ASSERT_NE(insert, nullptr);
    insert->trigger();
    EXPECT_EQ(lastNames(), (QStringList{"A", "B", "", "C"}));

    QAction* remove = menuItem(tests::requiredChild<QMenu>(*form, "EditMenu"),
                               QStringLiteral("Delete Selected Row"));
    ASSERT_NE(remove, nullptr);
    dialogs.answerNext(core::Yes);
    // The insert has made the new empty row current, so this removes that row again and the list
    // is as it was at the start.
    remove->trigger();
    EXPECT_EQ(lastNames(), (QStringList{"A", "B", "C"}));
    ASSERT_EQ(dialogs.boxes.size(), 2u) << "the same question and \"Row deleted.\"";
    EXPECT_EQ(dialogs.boxes[1].text, QStringLiteral("Row deleted."));

    QAction* deleteAll =
        menuItem(tests::requiredChild<QMenu>(*form, "EditMenu"), QStringLiteral("Delete All"));
    ASSERT_NE(deleteAll, nullptr);
    dialogs.answerNext(core::No);
    deleteAll->trigger();
    // Just one box more, the question: an answer of No brings no message after it.
    EXPECT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.boxes[2].caption, QStringLiteral("Question"));
    EXPECT_EQ(lastNames(), (QStringList{"A", "B", "C"}));
}

TEST_F(MainWindowTest, CtrlQClosesAsTheWindowsCloseDoes) {
    storeRows({"A"});
    start();
    QAction* quit =
        menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), QStringLiteral("&Quit"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // The key goes to the window and not to the action, so this also shows that the shortcut works
    // while the menu is closed.
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(env.store().getSetting(rowKey(1, 1), QString()), QStringLiteral("A"));
}
