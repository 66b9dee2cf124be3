/*
 * Runs contact import and export through the main window's menu and compares the list, the update
 * stamp, the undo stack and the written files with what is expected. A test fills the store,
 * starts the window on it, queues the answers the scripted dialogs will give, and then triggers
 * the command. The order matters: the stored rows must be there before the window starts, and the
 * answers before the trigger. Tests that go through several cases drop the window before each new
 * start, while the record of dialogs shown lives on through the whole test.
 */
#include "ui/main/MainWindow.h"

#include "core/SettingsStore.h"
#include "phonelist/addressbook/ContactExport.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/model/ContactRow.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/support/FileContents.h"
#include "tests/support/GridModel.h"
#include "tests/support/RequiredChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/MainWindowUnderTest.h"
#include "tests/ui/StoredRows.h"
#include "ui/main/PhoneListGrid.h"
#include "workbook/automation/Engine.h"

#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <sys/stat.h>


// "Import..." and "Export..." of the main window, answered through the scripted seam.
namespace {

// Three different moments, so that a stamp tells whether the import, the undo or the redo wrote
// it.
const QDateTime kEditMoment(QDate(2026, 5, 4), QTime(10, 11, 12));
const QDateTime kUndoMoment(QDate(2026, 6, 7), QTime(8, 9, 10));
const QDateTime kRedoMoment(QDate(2026, 7, 8), QTime(9, 10, 11));

// The first card has a structured name that splits into last and first name; the second has just a
// formatted name, which is expected whole in the last name column.
const QByteArray kTwoCards = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Anna;;;\r\n"
                             "TEL;TYPE=work:0123 456\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jones & Co\r\n"
                             "EMAIL:info@jones.example\r\nEND:VCARD\r\n";
// The quoted field holds a comma that must not split it, and the last column holds texts that
// could be taken for a number or a formula but must arrive unchanged.
const QByteArray kCsv = "Last Name,First Name,Cell Number\r\n"
                        "Brown,\"Bo, Jr\",+44 7700\r\n"
                        "Green,Gil,=1+1\r\n";

// Joins the test framework's fixture with the shared window set-up, which supplies the window,
// list, environment, services and scripted dialogs used below. The helpers wrap these so that a
// test reads as store contents, answer, command and result.
class ContactCommandsTest : public ::testing::Test, public tests::MainWindowUnderTest {
protected:
    QTemporaryDir folder;
    QDateTime now = kEditMoment;

    void SetUp() override {
        makePreview = [] { return nullptr; };
        // The clock reads `now` at each call instead of keeping a copy, so a test moves the time
        // by assigning to `now`, even while the window is open.
        services.clock = [this] { return now; };
    }
    // The window and its writer go before the folder and the moment the services' clock reads.
    void TearDown() override { dropWindow(); }

    // Hides the base's start, which is why startWithRows calls that one by its qualified name.
    // Each name becomes a row of one text, leaving the other seven columns without a stored key.
    void start(const QStringList& lastNames) {
        QVector<QStringList> rows;
        for (const QString& name : lastNames)
            rows.append({name});
        startWithRows(rows);
    }
    // The store as a previous closing left it, row by row, eight texts or fewer each.
    void startWithRows(const QVector<QStringList>& rows) {
        // The store is filled before the window is started, since the list is expected to open
        // with these rows.
        tests::storeRows(env.store(), rows);
        MainWindowUnderTest::start();
    }
    // Gives back the full path, while the tests look for the bare file name in summaries and for
    // either form in messages.
    QString fixture(const QString& name, const QByteArray& data) {
        const QString path = folder.filePath(name);
        tests::writeFile(path, data);
        return path;
    }
    void runImport(const QString& path) {
        // The answer is queued first because trigger() runs the command at once and the file
        // dialog is asked for within it. An empty path stands for a cancelled dialog.
        dialogs.openNext(path);
        tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), QStringLiteral("Import..."))
            ->trigger();
    }
    void runExport(const QString& path) {
        dialogs.saveNext(path);
        tests::menuItem(tests::requiredChild<QMenu>(*form, "FileMenu"), QStringLiteral("Export..."))
            ->trigger();
    }
    QStringList column(int field) {
        QStringList texts;
        // A null cell is written out as a marker, so it cannot pass for an empty text when a test
        // compares the column.
        for (int r = 0; r < list.table().RecordCount(); ++r)
            texts << list.table().ValueAt(r, field).value_or(QStringLiteral("<null>"));
        return texts;
    }
    // Every row with all eight texts.
    QVector<QStringList> rows() {
        QVector<QStringList> all;
        for (int r = 0; r < list.table().RecordCount(); ++r) {
            QStringList texts;
            for (int c = 0; c < phonelist::kColumnCount; ++c)
                texts << list.table().ValueAt(r, c).value_or(QStringLiteral("<null>"));
            all.append(texts);
        }
        return all;
    }
    // The stamp the next write of the list takes to the store.
    QString stamp() { return phonelist::lastUpdated(env.store(), list, QString()); }
};

} // namespace

TEST_F(ContactCommandsTest, TheOpenDialogOffersTheFormatsAndCancelChangesNothing) {
    start({"Abbott", "Baker"});
    // The empty path cancels the file dialog, so neither a preview nor a message may follow.
    runImport(QString());
    ASSERT_EQ(dialogs.opens.size(), 1u);
    EXPECT_EQ(dialogs.opens[0].filter,
              QStringLiteral("All supported files (*.vcf *.vcard *.csv *.txt *.xlsx *.ods *.xls)|"
                             "*.vcf *.vcard *.csv *.txt *.xlsx *.ods *.xls|vCard (*.vcf *.vcard)|"
                             "*.vcf *.vcard|Delimited text (*.csv *.txt)|*.csv *.txt|"
                             "Spreadsheets (*.xlsx *.ods *.xls)|*.xlsx *.ods *.xls|"
                             "All files (*)|*|"))
        << "the first filter, which the dialog starts on, takes every format read";
    EXPECT_TRUE(dialogs.importPreviews.empty());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(column(phonelist::kLastName), (QStringList{"Abbott", "Baker"}));
}

TEST_F(ContactCommandsTest, AddBelowAndReplaceTakeTheRowsExactly) {
    // One import into a list of two rows; `button` is 0 for adding below and 1 for replacing. A
    // second column is checked beside the last names to show that texts land in the right field
    // and that rows already there keep theirs empty.
    struct Case {
        const char* name;
        QByteArray data;
        int button;
        QStringList lastNames;
        QStringList column4; // the second text column checked
        int column4Field;
    };
    const std::vector<Case> cases{
        {"people.vcf",
         kTwoCards,
         0,
         {"Abbott", "Baker", "Smith", "Jones & Co"},
         {"", "", "0123 456", ""},
         phonelist::kWorkNumber},
        {"people.vcf", kTwoCards, 1, {"Smith", "Jones & Co"}, {"Anna", ""}, phonelist::kFirstName},
        {"people.csv",
         kCsv,
         0,
         {"Abbott", "Baker", "Brown", "Green"},
         {"", "", "+44 7700", "=1+1"},
         phonelist::kCellNumber},
        {"people.csv", kCsv, 1, {"Brown", "Green"}, {"Bo, Jr", "Gil"}, phonelist::kFirstName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.button == 0 ? " add" : " replace"));
        // The window of the case before goes first, so that it and its writer are out of the way
        // when the store is filled anew.
        dropWindow();
        start({"Abbott", "Baker"});
        // A marker text in the store: the stamp can equal the edit moment below just if the import
        // has set it.
        env.store().saveSetting(QStringLiteral("Last Updated"), QStringLiteral("before"));
        dialogs.previewNext(c.button == 0 ? core::ImportAnswer::AddBelow
                                          : core::ImportAnswer::Replace);
        // The dialogs object outlives the cases and its previews pile up, so the case counts from
        // here instead of expecting one in all.
        const size_t previewsBefore = dialogs.importPreviews.size();
        runImport(fixture(QLatin1String(c.name), c.data));
        ASSERT_EQ(dialogs.importPreviews.size(), previewsBefore + 1);
        const auto& preview = dialogs.importPreviews.back();
        EXPECT_EQ(preview.summary,
                  QStringLiteral("2 contacts were found in %1.").arg(QLatin1String(c.name)));
        EXPECT_EQ(preview.rows.size(), 2);
        EXPECT_EQ(column(phonelist::kLastName), c.lastNames);
        EXPECT_EQ(column(c.column4Field), c.column4);
        EXPECT_EQ(stamp(), phonelist::lastUpdatedText(kEditMoment));
        // Rows count from zero: with two rows in the list the first added one is row 2, while
        // after a replacement it is row 0.
        EXPECT_EQ(list.table().CurrentPosition(), c.button == 0 ? 2 : 0)
            << "the first imported row becomes current";
        // A single undo must take back the whole import, both rows and, when replacing, the
        // removal of the old ones.
        tests::requiredChild<QUndoStack>(*form, "UndoStack")->undo();
        EXPECT_EQ(column(phonelist::kLastName), (QStringList{"Abbott", "Baker"})) << "one step";
        tests::requiredChild<QUndoStack>(*form, "UndoStack")->redo();
        EXPECT_EQ(column(phonelist::kLastName), c.lastNames);
    }
}

// Undone and redone from the window as the user does it, an import gives back every cell and
// the current row, and "Last Updated" is stamped each way as for any change of cell texts.
TEST_F(ContactCommandsTest, UndoAndRedoFromTheWindowGiveBackEveryCellAndStamp) {
    // Every cell has a text of its own, so a cell put back in the wrong row or column shows up in
    // the comparison.
    const QVector<QStringList> before{
        {"Abbott", "Ann", "Bo", "1 High St", "0101", "0102", "0103", "ann@abbott.example"},
        {"Baker", "Bea", "Cy", "2 Low Rd", "0201", "0202", "0203", "bea@baker.example"},
        {"Carter", "Cal", "Di", "3 Mid Way", "0301", "0302", "0303", "cal@carter.example"},
    };
    const QVector<QStringList> imported{
        {"Smith", "Anna", "", "", "", "0123 456", "", ""},
        {"Jones & Co", "", "", "", "", "", "", "info@jones.example"},
    };
    struct Case {
        const char* name;
        int button;
        bool byKeys; // Ctrl+Z and Ctrl+Y on the grid, else "Undo" and "Redo" of "Edit"
    };
    const Case cases[] = {
        {"add, Edit menu", 0, false},
        {"replace, Edit menu", 1, false},
        {"add, keys", 0, true},
        {"replace, keys", 1, true},
    };
    // Both routes must end in the same state, so the cases differ in how the step is set off and
    // share all the checks after it.
    const auto step = [this](bool byKeys, const char* keys, const char* menuItem) {
        if (byKeys)
            QTest::keySequence(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1"),
                               QKeySequence(QLatin1String(keys)));
        else
            tests::menuItem(tests::requiredChild<QMenu>(*form, "EditMenu"), QLatin1String(menuItem))
                ->trigger();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropWindow();
        startWithRows(before);
        // Key sequences work as shortcuts of the active window, so the cases that use keys depend
        // on this wait.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The click makes the middle row current. Row 1 differs from where the import goes, 3 when
        // adding and 0 when replacing, so finding it again after the undo shows that it was
        // restored.
        const QModelIndex cell = tests::gridModelOf(*form)->index(1, 2);
        QTest::mouseClick(
            tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->viewport(), Qt::LeftButton,
            {},
            tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->visualRect(cell).center());
        ASSERT_EQ(list.table().CurrentPosition(), 1);
        env.store().saveSetting(QStringLiteral("Last Updated"), QStringLiteral("before"));

        // Set again for each case, since the one before left the clock at the redo moment.
        now = kEditMoment;
        dialogs.previewNext(c.button == 0 ? core::ImportAnswer::AddBelow
                                          : core::ImportAnswer::Replace);
        runImport(fixture(QStringLiteral("people.vcf"), kTwoCards));
        // Adding to three rows gives five, with the first imported one at row 3; replacing leaves
        // two and starts at row 0.
        const QVector<QStringList> after = c.button == 0 ? before + imported : imported;
        const int currentAfter = c.button == 0 ? 3 : 0;
        ASSERT_EQ(rows(), after);
        ASSERT_EQ(list.table().CurrentPosition(), currentAfter);
        EXPECT_EQ(stamp(), phonelist::lastUpdatedText(kEditMoment));

        now = kUndoMoment;
        step(c.byKeys, "Ctrl+Z", "Undo");
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(list.table().CurrentPosition(), 1);
        // The table's position and the grid's current index are read separately, so a view left
        // behind by the undo is noticed.
        EXPECT_EQ(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->currentIndex().row(),
                  1);
        EXPECT_EQ(tests::gridModelOf(*form)->rowCount(), before.size());
        // The undo counts as a change of its own: the stamp moves on to the undo moment and does
        // not go back to the text stored before the import.
        EXPECT_EQ(stamp(), phonelist::lastUpdatedText(kUndoMoment));
        EXPECT_FALSE(tests::requiredChild<QUndoStack>(*form, "UndoStack")->canUndo())
            << "the import is one step";

        now = kRedoMoment;
        step(c.byKeys, "Ctrl+Y", "Redo");
        EXPECT_EQ(rows(), after);
        EXPECT_EQ(list.table().CurrentPosition(), currentAfter);
        EXPECT_EQ(tests::requiredChild<ui::PhoneListGrid>(*form, "DataGrid1")->currentIndex().row(),
                  currentAfter);
        EXPECT_EQ(stamp(), phonelist::lastUpdatedText(kRedoMoment));
    }
}

TEST_F(ContactCommandsTest, CancelInThePreviewChangesNothing) {
    start({"Abbott"});
    // Unlike the rows, which would look the same after a needless write, this marker would be
    // replaced by a new stamp.
    env.store().saveSetting(QStringLiteral("Last Updated"), QStringLiteral("before"));
    dialogs.previewNext(core::ImportAnswer::Cancel);
    runImport(fixture(QStringLiteral("people.vcf"), kTwoCards));
    EXPECT_EQ(column(phonelist::kLastName), QStringList{"Abbott"});
    EXPECT_EQ(stamp(), QStringLiteral("before"));
}

TEST_F(ContactCommandsTest, ABadFileIsToldOnceWithItsNameAndLineAndNothingIsImported) {
    // A card without its end, a quote that is not closed, and a zero byte in the text. The last
    // one needs its length of 9 given, four letters, the zero and four more; without it the array
    // would end at the zero and hold just the first word.
    const std::vector<std::pair<const char*, QByteArray>> bad{
        {"open.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Smith;Anna\n"},
        {"quote.csv", "Last Name,First Name\nBrown,\"Bo\nGreen,Gil\n"},
        {"binary.csv", QByteArray("Last\0Name", 9)},
    };
    for (const auto& [name, data] : bad) {
        SCOPED_TRACE(name);
        dropWindow();
        // Messages are cleared for each case so that exactly one is expected; previews are not, so
        // the check after the loop covers all three files.
        dialogs.boxes.clear();
        start({"Abbott"});
        runImport(fixture(QLatin1String(name), data));
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        const QString text = dialogs.boxes[0].text;
        EXPECT_TRUE(text.contains(QLatin1String(name))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("line"), Qt::CaseInsensitive))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("Nothing was imported.")));
        EXPECT_EQ(column(phonelist::kLastName), QStringList{"Abbott"});
    }
    EXPECT_TRUE(dialogs.importPreviews.empty());
}

TEST_F(ContactCommandsTest, APipeNamedInTheDialogIsRefusedAtOnce) {
    start({"Abbott"});
    const QString pipe = folder.filePath(QStringLiteral("people.vcf"));
    // The name has an ending that import accepts, so the refusal has to come from the kind of file
    // and not from its name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    runImport(pipe); // would wait for a writer for ever if the pipe were opened to be read
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("Cannot import \"%1\": it is a named pipe, not a file; only regular "
                             "files can be imported.\r\nNothing was imported.")
                  .arg(pipe));
    EXPECT_TRUE(dialogs.importPreviews.empty());
    EXPECT_EQ(column(phonelist::kLastName), QStringList{"Abbott"});
}

TEST_F(ContactCommandsTest, MoreRowsThanASheetHoldsAreRefusedBeforeAnythingChanges) {
    start({"Abbott", "Baker", "Carter"});
    QByteArray data = "Last Name,First Name\n";
    // One row short of the limit: added below the three rows present it makes kMaxRows + 2, which
    // is too many, while by itself it fits. The same file thus serves for the refusal and for the
    // replacement.
    for (int r = 0; r < phonelist::kMaxRows - 1; ++r)
        data += "N" + QByteArray::number(r) + ",F\n";
    const QString path = fixture(QStringLiteral("many.csv"), data);
    // The answer asks for adding, and the refusal must still leave the three rows as they were.
    dialogs.previewNext(core::ImportAnswer::AddBelow);
    runImport(path);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("Nothing was changed.")))
        << dialogs.boxes[0].text.toStdString();
    EXPECT_EQ(column(phonelist::kLastName), (QStringList{"Abbott", "Baker", "Carter"}));

    // Replacing the list with the same rows fits.
    dialogs.previewNext(core::ImportAnswer::Replace);
    runImport(path);
    EXPECT_EQ(list.table().RecordCount(), phonelist::kMaxRows - 1);
}

TEST_F(ContactCommandsTest, ATextLongerThanACellIsRefused) {
    start({"Abbott"});
    // 40000 characters is well past the limit of 32767 that the message must state. The number is
    // looked for as the current locale writes it, with its grouping, so the check does not depend
    // on one language.
    runImport(fixture(QStringLiteral("long.csv"),
                      "Last Name,First Name\n" + QByteArray(40000, 'x') + ",F\n"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QLocale().toString(32767)))
        << dialogs.boxes[0].text.toStdString();
    EXPECT_EQ(column(phonelist::kLastName), QStringList{"Abbott"});
}

TEST_F(ContactCommandsTest, AddBelowFillsTheEmptyRowsOfANewListFirst) {
    // A new user's thirty empty rows, the first one typed in.
    QVector<QStringList> thirty(30);
    // The other 29 rows stay empty lists, so storeRows writes no cell keys for them and RowCount
    // alone makes the list thirty rows long.
    thirty[0] = {"Typed", "Tim"};
    startWithRows(thirty);
    dialogs.previewNext(core::ImportAnswer::AddBelow);
    runImport(fixture(QStringLiteral("people.vcf"), kTwoCards));
    const QVector<QStringList> after = rows();
    ASSERT_EQ(after.size(), 30) << "the list does not grow while empty rows are left";
    EXPECT_EQ(column(phonelist::kLastName).mid(0, 4),
              (QStringList{"Typed", "Smith", "Jones & Co", ""}));
    // Row 0 was typed and rows 1 and 2 took the contacts, so from row 3 on all eight texts must be
    // empty and not null.
    for (int r = 3; r < 30; ++r)
        EXPECT_EQ(after[r], QStringList(phonelist::kColumnCount, QString())) << r;
    // The first imported contact went into row 1, the first empty one, and not below row 29.
    EXPECT_EQ(list.table().CurrentPosition(), 1);
    tests::requiredChild<QUndoStack>(*form, "UndoStack")->undo();
    // Undo must empty the two filled rows again without removing them: one typed name and 29 empty
    // ones make thirty.
    EXPECT_EQ(column(phonelist::kLastName), QStringList{"Typed"} + QStringList(29, QString()));

    // Past the empty rows, the list grows.
    QVector<QStringList> two(2);
    // One row is free for two contacts: the first fills it and the second is appended, which makes
    // three rows.
    two[0] = {"Typed"};
    dropWindow();
    startWithRows(two);
    dialogs.previewNext(core::ImportAnswer::AddBelow);
    runImport(fixture(QStringLiteral("people.vcf"), kTwoCards));
    EXPECT_EQ(column(phonelist::kLastName), (QStringList{"Typed", "Smith", "Jones & Co"}));
}

TEST_F(ContactCommandsTest, ThePreviewsMappingChangesTheRowsAndIsRememberedForTheHeader) {
    start({"Abbott"});
    const QByteArray header = "Last Name,First Name,Telefon,Notes\r\n";
    // Each pair is a source column and what it shall feed, where 0 means ignored and any other
    // value is a list column plus one. Here source column 2 goes to the work number and source
    // column 1, the first name, is dropped.
    dialogs.previewNext(core::ImportAnswer::Replace, true,
                        {{2, phonelist::kWorkNumber + 1}, {1, 0}});
    runImport(fixture(QStringLiteral("first.csv"), header + "Smith,Anna,0123,hello\r\n"));
    ASSERT_EQ(dialogs.importPreviews.size(), 1u);
    const auto& shown = dialogs.importPreviews[0];
    EXPECT_EQ(shown.sourceColumns, (QStringList{"Last Name", "First Name", "Telefon", "Notes"}));
    // Known headers are mapped from the start, to 1 and 2, while the two unknown ones start as
    // ignored.
    EXPECT_EQ(shown.feeds, (QList<int>{1, 2, 0, 0})) << "as the header names them";
    // The choices begin with the entry for ignoring, which is why the list's own columns are
    // shifted by one in `feeds`.
    EXPECT_EQ(shown.feedChoices[2].first(), QStringLiteral("(ignore)"));
    EXPECT_EQ(shown.feedChoices[2].mid(1), phonelist::columnNames());
    EXPECT_EQ(shown.rows, (QList<QStringList>{{"Smith", "Anna", "", "", "", "", "", ""}}));
    const auto& answered = dialogs.answered[0];
    // Both changes are in, and the source columns not mentioned in the answer keep what they had.
    EXPECT_EQ(answered.feeds, (QList<int>{1, 0, phonelist::kWorkNumber + 1, 0}));
    EXPECT_EQ(answered.rows, (QList<QStringList>{{"Smith", "", "", "", "", "0123", "", ""}}))
        << "the preview follows the change";
    // The list must get what the changed preview showed: the first name from the file is gone and
    // the number stands in the work column.
    EXPECT_EQ(rows(), (QVector<QStringList>{{"Smith", "", "", "", "", "0123", "", ""}}));

    // The same header, in other letter cases, comes mapped as before; another header does not.
    dialogs.previewNext(core::ImportAnswer::AddBelow);
    runImport(fixture(QStringLiteral("second.csv"),
                      "last name, FIRST NAME ,telefon,notes\r\nJones,Bob,0456,x\r\n"));
    ASSERT_EQ(dialogs.importPreviews.size(), 2u);
    EXPECT_EQ(dialogs.importPreviews[1].feeds, (QList<int>{1, 0, phonelist::kWorkNumber + 1, 0}));
    EXPECT_EQ(rows().back(), (QStringList{"Jones", "", "", "", "", "0456", "", ""}));
    dialogs.previewNext(core::ImportAnswer::Cancel);
    // Without the fourth column it is another header, so the mapping falls back to what the names
    // say and the number column is ignored again.
    runImport(fixture(QStringLiteral("third.csv"), "Last Name,First Name,Telefon\r\nA,B,1\r\n"));
    ASSERT_EQ(dialogs.importPreviews.size(), 3u);
    EXPECT_EQ(dialogs.importPreviews[2].feeds, (QList<int>{1, 2, 0}));

    // A remembered mapping that finds nothing in a file gives way to the header's rules.
    dialogs.previewNext(core::ImportAnswer::Cancel);
    // The remembered mapping feeds from source columns 0 and 2, both empty in this row, and would
    // give no contact. By the header's names the first name is read, and one contact is found.
    runImport(fixture(QStringLiteral("fourth.csv"), header + ",Cy,,x\r\n"));
    ASSERT_EQ(dialogs.importPreviews.size(), 4u);
    EXPECT_EQ(dialogs.importPreviews[3].feeds, (QList<int>{1, 2, 0, 0}));
    EXPECT_EQ(dialogs.importPreviews[3].rows,
              (QList<QStringList>{{"", "Cy", "", "", "", "", "", ""}}));

    // Every column left out: nothing to import, and that is told.
    const int boxes = int(dialogs.boxes.size());
    dialogs.previewNext(core::ImportAnswer::AddBelow, true, {{0, 0}, {1, 0}});
    runImport(fixture(QStringLiteral("fifth.csv"), "Last Name,First Name\r\nA,B\r\n"));
    ASSERT_EQ(int(dialogs.boxes.size()), boxes + 1);
    EXPECT_EQ(dialogs.boxes.back().text,
              QStringLiteral("No contacts were found in fifth.csv. Nothing was imported."));
    // Still the replaced row and the one added after it; the two cancelled imports and the empty
    // one added nothing.
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(dialogs.feedFailures.isEmpty()) << dialogs.feedFailures.join(' ').toStdString();
}

TEST_F(ContactCommandsTest, ContactsAlreadyInTheListAreMarkedAndSkippedOrKept) {
    // The first row can be recognised by its home number and the second by its e-mail, one way of
    // matching each.
    startWithRows({{"Smith", "Anna", "", "", "0123 456", "", "", ""},
                   {"Jones", "Bob", "", "", "", "", "", "bob@example.org"}});
    // A contact is taken as present when the name agrees, letter case aside, and a number or the
    // e-mail does too; one of them alone is not enough. The first line matches although its number
    // comes as a mobile phone and the list has it as a home number.
    const QByteArray csv = "Last Name,First Name,Home Phone,Mobile Phone,E-mail\r\n"
                           "smith,Anna,,0123456,\r\n"           // the same number, spaced otherwise
                           "Jones,Bob,999,,BOB@example.org\r\n" // the same e-mail
                           "Smith,Anna,777,,anna@example.org\r\n" // the same name only
                           "Brown,Cy,0123 456,,\r\n";             // the same number only
    const QList<bool> marked{true, true, false, false};
    // The undo at the end of each turn brings back the two stored rows, so both turns import into
    // the same list and expect the same marks.
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skipped" : "kept");
        dialogs.previewNext(core::ImportAnswer::AddBelow, skip);
        runImport(fixture(QStringLiteral("people.csv"), csv));
        ASSERT_FALSE(dialogs.importPreviews.empty());
        EXPECT_EQ(dialogs.importPreviews.back().inList, marked);
        EXPECT_EQ(dialogs.importPreviews.back().summary,
                  QStringLiteral("4 contacts were found in people.csv. 2 of them are already in "
                                 "the list."));
        // Skipping adds the two unmarked contacts to the two present and gives four rows; keeping
        // adds all four and gives six.
        const QStringList expected =
            skip ? QStringList{"Smith", "Jones", "Smith", "Brown"}
                 : QStringList{"Smith", "Jones", "smith", "Jones", "Smith", "Brown"};
        EXPECT_EQ(column(phonelist::kLastName), expected);
        tests::requiredChild<QUndoStack>(*form, "UndoStack")->undo();
    }
    // When every contact is in the list and skipped, nothing is imported, and that is told.
    dialogs.previewNext(core::ImportAnswer::Replace, true);
    runImport(fixture(QStringLiteral("same.csv"),
                      "Last Name,First Name,E-mail\r\nJones,Bob,bob@example.org\r\n"));
    // One message in all, so the two imports in the loop must have gone through without any.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, QStringLiteral("Every contact in same.csv is already in the "
                                                    "list. Nothing was imported."));
    EXPECT_EQ(column(phonelist::kLastName), (QStringList{"Smith", "Jones"}));
}

TEST_F(ContactCommandsTest, ExportWritesCsvOrVCardByTheNameAndAsksBeforeReplacing) {
    start({"Abbott", "Baker"});
    // Taken from the list before exporting and put through the same formatting functions, so the
    // files are compared byte for byte with what those functions give.
    const phonelist::ContactRows rows = phonelist::contactRowsOf(list.table());
    const QString csv = folder.filePath(QStringLiteral("out.csv"));
    runExport(csv);
    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves[0].filter,
              QStringLiteral("Delimited text (*.csv)|*.csv|vCard (*.vcf)|*.vcf|"
                             "Excel Workbook (*.xlsx)|*.xlsx|"
                             "OpenDocument Spreadsheet (*.ods)|*.ods|"));
    EXPECT_EQ(tests::readFile(csv), phonelist::contactsAsCsv(rows));
    // No such file existed yet, so there was nothing to ask about.
    EXPECT_TRUE(dialogs.boxes.empty());

    // The ending in capitals must still choose vCard, and the old contents make the overwrite
    // question appear.
    const QString vcf = folder.filePath(QStringLiteral("out.VCF"));
    tests::writeFile(vcf, "old");
    dialogs.answerNext(core::No);
    runExport(vcf);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text,
              QStringLiteral("Are you sure you wish to overwrite ") + vcf + QStringLiteral(" ?"));
    // The answer No must leave the old bytes in place; the file may not be emptied before the
    // question is answered.
    EXPECT_EQ(tests::readFile(vcf), QByteArray("old"));
    dialogs.answerNext(core::Yes);
    runExport(vcf);
    EXPECT_EQ(tests::readFile(vcf), phonelist::contactsAsVCard(rows));
}

TEST_F(ContactCommandsTest, ExportToAnotherKindOfNameIsToldAndWritesNothing) {
    start({"Abbott"});
    // Import reads this ending but export does not offer it, so the message has to name an ending
    // that works and no file may appear.
    const QString path = folder.filePath(QStringLiteral("out.txt"));
    runExport(path);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral(".csv")));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ContactCommandsTest, ExportAsASpreadsheetIsAPlainTableThatImportReadsBackExactly) {
    // Texts that a spreadsheet or a reader could easily alter: outer and double spaces, a tab, a
    // line break, a leading zero, a formula, a date and a letter outside ASCII. Each has to come
    // back character for character.
    const QVector<QStringList> typed{
        {"Anne ", " 555-0199", "tab\there", "Flat 2\nRose Court", "0123 456", "=1+1", "12/05",
         "a  b"},
        {"Zoë", "", "", "", "", "", "", "zoe@example.de"},
    };
    for (const char* name : {"list.xlsx", "list.ods"}) {
        SCOPED_TRACE(name);
        dropWindow();
        startWithRows(typed);
        const QString path = folder.filePath(QLatin1String(name));
        runExport(path);
        EXPECT_TRUE(dialogs.boxes.empty());
        // Both formats are zip packages, and these four bytes open a zip file's first entry.
        EXPECT_EQ(tests::readFile(path).left(4), QByteArray("PK\x03\x04"));
        // Duplicates are kept on purpose: the list still holds the very contacts just exported, so
        // skipping them would leave nothing to import.
        dialogs.previewNext(core::ImportAnswer::Replace, false);
        runImport(path);
        ASSERT_FALSE(dialogs.importPreviews.empty());
        // Just the start is compared, because a sentence about contacts already in the list may
        // follow.
        EXPECT_TRUE(dialogs.importPreviews.back().summary.startsWith(
            QStringLiteral("2 contacts were found in %1.").arg(QLatin1String(name))));
        EXPECT_EQ(rows(), (QVector<QStringList>{typed[0], typed[1]}));
    }
}

TEST_F(ContactCommandsTest, ADamagedSpreadsheetIsToldOnceAndNothingIsImported) {
    start({"Abbott"});
    // The first four bytes are those of a zip file but the rest is not, so the damage shows when
    // the package is read and not from its signature.
    runImport(fixture(QStringLiteral("broken.xlsx"), QByteArray("PK\x03\x04 not really a zip")));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("broken.xlsx")))
        << dialogs.boxes[0].text.toStdString();
    // The refusal must come before the preview, with a single message and the stored row
    // untouched.
    EXPECT_TRUE(dialogs.boxes[0].text.contains(QStringLiteral("Nothing was imported.")));
    EXPECT_TRUE(dialogs.importPreviews.empty());
    EXPECT_EQ(column(phonelist::kLastName), QStringList{"Abbott"});
}
