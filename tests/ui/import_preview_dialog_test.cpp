/*
 * Shows the import preview through QtDialogs and checks what it displays and which answer comes
 * back. importPreview() blocks while the dialog is open, so each test first queues its steps with
 * whenOpen(); they run in the dialog's event loop and end by closing it. One test follows a column
 * choice from its combo box through a new reading of the CSV file to the rows, the summary and the
 * skip box. The other covers rows that come without columns.
 */
#include "ui/dialogs/ImportPreviewDialog.h"

#include "phonelist/addressbook/AddressBookImport.h"
#include "phonelist/addressbook/ContactsPreview.h"
#include "phonelist/model/ListRows.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/support/FileContents.h"
#include "ui/dialogs/QtDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// The real preview dialog, shown through the windowed seam and answered by clicks and keys.
namespace {

using phonelist::ContactsPreview;

// Runs `answer` on the modal dialog once it is open.
void whenOpen(std::function<void(QWidget&)> answer) {
    // The timer fires only once an event loop runs, so this has to be called before
    // importPreview(). The callback is moved into the lambda because the parameter is gone by
    // then.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

// Builds a record set with the rows in the given order: inserting at RecordCount() appends.
std::unique_ptr<phonelist::RecordSet> listOf(const phonelist::ContactRows& rows) {
    auto set = phonelist::createPhoneListTable();
    for (const phonelist::ContactRow& row : rows)
        phonelist::insertRow(*set, set->RecordCount(),
                             phonelist::RowValues(row.begin(), row.end()));
    return set;
}

TEST(ImportPreviewDialog, AColumnsNewFeedShowsAtOnceAndTheButtonsAnswer) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("people.csv"));
    // The header "Telefon" is not matched to a field, so its column starts as "(ignore)" and the
    // numbers stay out of the rows until it is given one.
    tests::writeFile(path, "Last Name,First Name,Telefon\r\nSmith,Anna,0123\r\n"
                           "Jones,Bob,0456\r\n");
    const phonelist::ImportedFile file = phonelist::importAddressBookFile(path);
    // Equals the file's Smith only when the number is read too. While the third column is ignored,
    // the file's row has no number and does not count as being in the list.
    const auto list = listOf({phonelist::ContactRow{"Smith", "Anna", "", "", "0123"}});
    ContactsPreview preview(QStringLiteral("people.csv"), file.rows, *list);
    // Gives the preview a way to read the rows again under a changed mapping. The path is captured
    // by value, so the function does not depend on the local.
    preview.setColumns(file.columns, file.mapping, [path](const phonelist::ColumnMapping& m) {
        return phonelist::importAddressBookFile(path, m).rows;
    });

    ui::QtDialogs seam;
    bool answered = false;
    whenOpen([&](QWidget& dialog) {
        auto* rows = dialog.findChild<QTableWidget*>(QStringLiteral("ImportRows"));
        auto* summary = dialog.findChild<QLabel*>(QStringLiteral("ImportSummary"));
        auto* skip = dialog.findChild<QCheckBox*>(QStringLiteral("ImportSkip"));
        // The combo boxes are numbered by file column from 0, so 2 belongs to "Telefon".
        auto* telefon = dialog.findChild<QComboBox*>(QStringLiteral("ImportFeed2"));
        ASSERT_TRUE(rows && summary && skip && telefon);
        EXPECT_EQ(summary->text(), QStringLiteral("2 contacts were found in people.csv."));
        EXPECT_EQ(rows->rowCount(), 2);
        EXPECT_EQ(rows->item(0, phonelist::kLastName)->text(), QStringLiteral("Smith"));
        EXPECT_EQ(rows->item(0, phonelist::kHomeNumber)->text(), QString());
        EXPECT_EQ(telefon->currentText(), QStringLiteral("(ignore)"));
        EXPECT_FALSE(skip->isEnabled()) << "nothing to skip yet";

        // Down to "Home Number": the rows follow each step, and Smith is then in the list.
        telefon->setFocus();
        // "(ignore)" stands before the first field, so one step reaches field 0 and kHomeNumber
        // more reach the wanted one.
        for (int i = 0; i < phonelist::kHomeNumber + 1; ++i)
            QTest::keyClick(telefon, Qt::Key_Down);
        EXPECT_EQ(telefon->currentText(), QStringLiteral("Home Number"));
        EXPECT_EQ(rows->item(0, phonelist::kHomeNumber)->text(), QStringLiteral("0123"));
        EXPECT_EQ(rows->item(1, phonelist::kHomeNumber)->text(), QStringLiteral("0456"));
        // A row that is in the list shows a note in its header; the other keeps its number,
        // counted from 1.
        EXPECT_EQ(rows->verticalHeaderItem(0)->text(), QStringLiteral("In the list"));
        EXPECT_EQ(rows->verticalHeaderItem(1)->text(), QStringLiteral("2"));
        EXPECT_EQ(summary->text(), QStringLiteral("2 contacts were found in people.csv. 1 of "
                                                  "them is already in the list."));
        EXPECT_TRUE(skip->isEnabled() && skip->isChecked());

        // The box checked itself when a match turned up. Space unchecks it, so the answer below
        // must carry the user's choice and not that default.
        skip->setFocus();
        QTest::keyClick(skip, Qt::Key_Space);
        EXPECT_FALSE(skip->isChecked());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ImportReplace")),
                          Qt::LeftButton);
        answered = true;
    });
    const core::ImportAnswer answer = seam.importPreview(preview);
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer.action, core::ImportAnswer::Replace);
    EXPECT_FALSE(answer.skipInList);
    // The first two columns were not touched and stay with the choice by header; only the third
    // holds a field of its own.
    EXPECT_EQ(preview.mapping(),
              (phonelist::ColumnMapping{phonelist::kFeedsByHeader, phonelist::kFeedsByHeader,
                                        phonelist::kHomeNumber}));
    // With skipping asked for, Smith is left out and only Jones remains of the two rows.
    EXPECT_EQ(preview.rowsToImport(true).size(), 1);
}

// Rows from a source without columns (a directory, say) show no column choices.
TEST(ImportPreviewDialog, RowsOfNoFileShowNoColumnsAndEscapeCancels) {
    const auto list = listOf({});
    ContactsPreview preview(QStringLiteral("the directory"),
                            {phonelist::ContactRow{"Smith", "Anna"}}, *list);
    ui::QtDialogs seam;
    whenOpen([](QWidget& dialog) {
        EXPECT_EQ(dialog.findChild<QScrollArea*>(QStringLiteral("ImportColumns")), nullptr);
        EXPECT_TRUE(dialog.findChildren<QComboBox*>().isEmpty());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("ImportSummary"))->text(),
                  QStringLiteral("1 contact was found in the directory."));
        // Enter would press this button, so Escape has to lead to Cancel and not to the default.
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("ImportAddBelow"))->isDefault());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(seam.importPreview(preview).action, core::ImportAnswer::Cancel);
}

} // namespace
