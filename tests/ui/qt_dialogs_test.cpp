/*
 * Opens the real modal dialogs behind ui::QtDialogs and checks both what they show and what each
 * seam call returns. The seam call blocks in the dialog's own event loop, so a test first queues
 * an answer with whenOpen and only then makes the call. The answer runs inside that loop, finds
 * widgets by type or text, checks them and closes the dialog, which lets the call return. Values
 * seen while a dialog is open reach the test body through captured locals. The sort, folder and
 * paper tests also tie the dialogs to core and report types.
 */
#include "ui/dialogs/QtDialogs.h"

#include "core/SettingsStore.h"
#include "report/files/SheetExport.h"
#include "report/paper/PagePainter.h"
#include "report/paper/SheetPrinting.h"
#include "workbook/automation/Engine.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The windowed seam's own dialogs, answered by a person's clicks and keys.
namespace {

// Runs `answer` on the modal dialog once it is open.
void whenOpen(std::function<void(QWidget&)> answer) {
    // A zero timer fires on the next pass of an event loop, which here is the one the dialog
    // starts. Queue one answer directly before each call that opens a dialog. The caller blocks
    // until the dialog closes, so answers may capture its locals by reference.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* dialog = QApplication::activeModalWidget();
        // ASSERT_NE returns from this lambda alone: the failure is recorded, but the test body
        // carries on.
        ASSERT_NE(dialog, nullptr);
        answer(*dialog);
    });
}

// Compares the whole text, any mnemonic '&' included, and gives null when nothing matches, so
// callers check before clicking.
QPushButton* button(QWidget& dialog, const QString& text) {
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// QAbstractButton::text() keeps the mnemonic marker, so '&' is dropped before comparing:
// "&Ascending" matches "Ascending". Null when nothing matches.
QRadioButton* radio(QWidget& dialog, const QString& text) {
    for (QRadioButton* b : dialog.findChildren<QRadioButton*>())
        if (b->text().remove('&') == text)
            return b;
    return nullptr;
}

// Four names, so the last valid column index is 3; the sort cases rely on that.
const QStringList kColumns{"Last Name", "First Name", "Spouse/Kids", "Address"};

} // namespace

TEST(QtDialogs, ChoiceAnswersTheClickedButtonsIndexAndEscapeNone) {
    ui::QtDialogs seam;
    const QStringList buttons{"Add Below the List", "Replace the List", "Cancel"};
    // Each button gets a freshly opened dialog. "Cancel" is an ordinary button here and answers
    // its index, 2, while Escape below answers -1.
    for (int index = 0; index < buttons.size(); ++index) {
        whenOpen([&](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import"));
            QPushButton* chosen = button(dialog, buttons[index]);
            ASSERT_NE(chosen, nullptr);
            chosen->click();
        });
        EXPECT_EQ(seam.choice(QStringLiteral("2 contacts"), QStringLiteral("Import"), buttons),
                  index);
    }
    whenOpen([](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(seam.choice(QStringLiteral("2 contacts"), QStringLiteral("Import"), buttons), -1);
}

TEST(QtDialogs, TextInputShowsTheTextAndCancelGivesNothing) {
    ui::QtDialogs seam;
    whenOpen([](QWidget& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // Checked before setText, since afterwards the text the dialog opened with is gone.
        EXPECT_EQ(edit->text(), QStringLiteral("Old Title"));
        edit->setText(QStringLiteral("New Title"));
        qobject_cast<QInputDialog*>(&dialog)->accept();
    });
    EXPECT_EQ(seam.textInput(QStringLiteral("Sheet Title"), QStringLiteral("Title:"),
                             QStringLiteral("Old Title")),
              std::optional<QString>(QStringLiteral("New Title")));
    // Rejecting must give nullopt, which keeps a cancelled dialog distinct from a text the user
    // emptied and accepted.
    whenOpen([](QWidget& dialog) { qobject_cast<QDialog*>(&dialog)->reject(); });
    EXPECT_EQ(seam.textInput(QStringLiteral("Sheet Title"), QStringLiteral("Title:"),
                             QStringLiteral("Old Title")),
              std::nullopt);
}

// The dialog opens at the initial choice; what is picked there, accepted, is the answer.
TEST(QtDialogs, SortChoiceAnswersThePickedColumnAndDirection) {
    struct Case {
        core::SortChoice initial;
        int pickColumn;            // -1 leaves the column as it opened
        const char* pickDirection; // nullptr leaves the direction as it opened
        core::SortChoice answer;
    };
    // The first two rows change both column and direction; the third accepts the dialog untouched.
    // The last starts at column 9, past the four offered, and must open at and answer column 3.
    const Case cases[] = {
        {{0, Qt::AscendingOrder}, 2, "Descending", {2, Qt::DescendingOrder}},
        {{3, Qt::DescendingOrder}, 1, "Ascending", {1, Qt::AscendingOrder}},
        {{1, Qt::DescendingOrder}, -1, nullptr, {1, Qt::DescendingOrder}},
        {{9, Qt::AscendingOrder}, -1, nullptr, {3, Qt::AscendingOrder}},
    };
    ui::QtDialogs seam;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial.column);
        whenOpen([&](QWidget& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sort"));
            auto* column = dialog.findChild<QComboBox*>();
            QRadioButton* ascending = radio(dialog, QStringLiteral("Ascending"));
            QRadioButton* descending = radio(dialog, QStringLiteral("Descending"));
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            // All four widgets are checked together before any is dereferenced below.
            ASSERT_TRUE(column && ascending && descending && buttons);
            QStringList offered;
            for (int i = 0; i < column->count(); ++i)
                offered << column->itemText(i);
            EXPECT_EQ(offered, kColumns);
            // qMin gives the expected clamp: 9 becomes 3, while 0, 1 and 3 stay as they are.
            EXPECT_EQ(column->currentIndex(), qMin(c.initial.column, 3));
            EXPECT_EQ(descending->isChecked(), c.initial.order == Qt::DescendingOrder);
            // Exactly one direction may be checked, whichever the dialog opened with.
            EXPECT_NE(ascending->isChecked(), descending->isChecked());
            if (c.pickColumn >= 0)
                column->setCurrentIndex(c.pickColumn);
            // A simulated mouse click takes the same event path as a user's, so the radio buttons'
            // exclusivity is exercised too.
            if (c.pickDirection)
                QTest::mouseClick(radio(dialog, QLatin1String(c.pickDirection)), Qt::LeftButton);
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(seam.sortChoice(kColumns, c.initial), std::optional(c.answer));
    }
}

TEST(QtDialogs, SortChoiceCancelledOrEscapedGivesNoChoice) {
    ui::QtDialogs seam;
    const std::function<void(QWidget&)> cancels[] = {
        [](QWidget& dialog) {
            // Changes the column before cancelling, so an answer that leaked the abandoned pick
            // would differ from nullopt.
            dialog.findChild<QComboBox*>()->setCurrentIndex(2);
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            buttons->button(QDialogButtonBox::Cancel)->click();
        },
        [](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
    };
    for (const auto& cancel : cancels) {
        whenOpen(cancel);
        EXPECT_EQ(seam.sortChoice(kColumns, {1, Qt::DescendingOrder}), std::nullopt);
    }
}

TEST(QtDialogs, FilterSuffixGoesOnANameWithoutAnExtension) {
    // The suffix comes from the first pattern, so "*.vcf *.vcard" gives ".vcf". A typed extension
    // stays even when the filter names another, and a dot in a folder such as "v1.2" does not
    // count as one. "*" adds nothing, and an empty path stays empty instead of turning into
    // ".xls".
    const struct {
        const char* path;
        const char* pattern;
        const char* given;
    } cases[] = {
        {"/a/report", "*.xls", "/a/report.xls"},
        {"/a/report", "*.vcf *.vcard", "/a/report.vcf"},
        {"/a/report.txt", "*.csv", "/a/report.txt"},
        {"/a/v1.2/report", "*.pdf", "/a/v1.2/report.pdf"},
        {"/a/report", "*", "/a/report"},
        {"", "*.xls", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(core::withFilterSuffix(QLatin1String(c.path), QLatin1String(c.pattern)),
                  QLatin1String(c.given))
            << c.path << " " << c.pattern;
    // Labels and patterns alternate between bars; only the patterns are returned, and the closing
    // bar adds no empty entry.
    EXPECT_EQ(core::filterPatterns(QStringLiteral("Excel Files (*.xls)|*.xls|All (*)|*|")),
              (QStringList{"*.xls", "*"}));
}

// The real Save dialog, a name typed in it with a filter chosen: the name comes back with the
// filter's extension, and the next dialog of that title opens in the folder chosen.
TEST(QtDialogs, SaveGivesTheChosenFiltersExtensionAndRemembersTheFolder) {
    const QString save = QStringLiteral("Excel Files (*.xls)|*.xls|PDF Files (*.pdf)|*.pdf|");
    const QString exportFilter =
        QStringLiteral("Delimited text (*.csv)|*.csv|vCard (*.vcf)|*.vcf|");
    // The filter field is a reference to one of the two strings above, which must outlive this
    // array. In the third row "report.xls" is typed under the PDF filter and keeps its own
    // extension.
    const struct {
        const QString& filter;
        const char* chosen;
        const char* typed;
        const char* answer;
    } cases[] = {
        {save, "Excel Files (*.xls)", "report", "report.xls"},
        {save, "PDF Files (*.pdf)", "report", "report.pdf"},
        {save, "PDF Files (*.pdf)", "report.xls", "report.xls"},
        {exportFilter, "Delimited text (*.csv)", "list", "list.csv"},
        {exportFilter, "vCard (*.vcf)", "list", "list.vcf"},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ui::QtDialogs seam;
    // The store is built on the test's temporary folder, and the same seam serves every dialog
    // below, so a folder remembered by one call can show up in the next.
    seam.rememberFoldersIn(std::make_shared<core::Store>(folder.path()));
    const QString chosenFolder = folder.filePath(QStringLiteral("chosen"));
    ASSERT_TRUE(QDir().mkpath(chosenFolder));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        QString openedIn;
        whenOpen([&](QWidget& dialog) {
            auto* files = qobject_cast<QFileDialog*>(&dialog);
            ASSERT_NE(files, nullptr);
            // Read before setDirectory, which would overwrite the folder the dialog opened in.
            openedIn = files->directory().absolutePath();
            files->setDirectory(chosenFolder);
            files->selectNameFilter(QLatin1String(c.chosen));
            // Confirms the filter really was selected; otherwise a wrong suffix below could come
            // from the wrong filter.
            ASSERT_EQ(files->selectedNameFilter(), QLatin1String(c.chosen));
            files->selectFile(QLatin1String(c.typed));
            // QFileDialog::accept is protected, so it is invoked by name through the meta-object.
            QMetaObject::invokeMethod(files, "accept");
        });
        EXPECT_EQ(seam.saveFileName(QStringLiteral("Save File"), c.filter, QString()),
                  chosenFolder + '/' + QLatin1String(c.answer));
        // On the first pass no folder has been remembered yet, so the check starts with the
        // second. The exportFilter rows share the title "Save File", so the folder must carry over
        // even when the filter changes.
        if (&c != &cases[0]) {
            EXPECT_EQ(openedIn, chosenFolder);
        }
    }
    // Another dialog has a folder of its own: each opens where a file was last chosen in it.
    const QString importFolder = folder.filePath(QStringLiteral("contacts"));
    ASSERT_TRUE(QDir().mkpath(importFolder));
    // The file is created empty beforehand, because the import dialog is to pick one that exists.
    QFile contacts(importFolder + QStringLiteral("/a.vcf"));
    ASSERT_TRUE(contacts.open(QIODevice::WriteOnly));
    contacts.close();
    whenOpen([&](QWidget& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(files, nullptr);
        files->setDirectory(importFolder);
        files->selectFile(QStringLiteral("a.vcf"));
        QMetaObject::invokeMethod(files, "accept");
    });
    EXPECT_EQ(seam.openFileName(QStringLiteral("Import"), QStringLiteral("All files (*)|*|")),
              contacts.fileName());
    // Reopens both dialogs after each has had a file chosen: Save must still open in chosenFolder
    // although Import was used later. Rejecting ends the call without choosing a file, and the
    // returned names are ignored because only openedIn matters.
    for (const char* title : {"Save File", "Import"}) {
        QString openedIn;
        whenOpen([&](QWidget& dialog) {
            openedIn = qobject_cast<QFileDialog*>(&dialog)->directory().absolutePath();
            qobject_cast<QDialog*>(&dialog)->reject();
        });
        if (QLatin1String(title) == QLatin1String("Import"))
            seam.openFileName(QLatin1String(title), QStringLiteral("All files (*)|*|"));
        else
            seam.saveFileName(QLatin1String(title), save, QString());
        EXPECT_EQ(openedIn,
                  QLatin1String(title) == QLatin1String("Import") ? importFolder : chosenFolder)
            << title;
    }
}

// A box of a short text is still wide enough for its title and the title bar's buttons.
TEST(QtDialogs, TheDoneBoxShowsItsWholeTitle) {
    ui::QtDialogs seam;
    // Both widths are taken while the dialog is open and compared once the call has returned.
    int width = 0;
    int titleWidth = 0;
    whenOpen([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Brindlemark"));
        QFont bold = dialog.font();
        bold.setBold(true);
        // Measured in bold as an estimate of the title bar's text. A title 120 pixels wide would
        // need a box of at least 120 + 96 = 216.
        titleWidth = QFontMetrics(bold).horizontalAdvance(dialog.windowTitle());
        width = dialog.width();
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_EQ(seam.messageBox(QStringLiteral("Done."), core::OkOnly, QStringLiteral("Brindlemark")),
              core::Ok);
    // Room for the window's icon and three buttons of at least 24 pixels beside the title.
    EXPECT_GE(width, titleWidth + 4 * 24);
}

// The print dialog opens with the page that will print, and hands it on as shown.
TEST(QtDialogs, ThePrintDialogOpensWithThePageThatWillPrint) {
    // Margins are given in points, 72 to the inch: 50.4 / 72 = 0.7 inch at the sides and 36 / 72 =
    // 0.5 inch at top and bottom.
    const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                           QMarginsF(50.4, 36, 50.4, 36), QPageLayout::Point);
    // Used twice, on the dialog's printer and on the one handed to the print callback. The 0.01 mm
    // tolerance absorbs rounding from the unit conversion.
    const auto isThePage = [&page](const QPageLayout& shown) {
        // The dialog keeps margins in millimetres: 0.7 and 0.5 inch are 17.78 and 12.7 mm.
        const QMarginsF margins = shown.margins(QPageLayout::Millimeter);
        return shown.pageSize().id() == QPageSize::A4 &&
               shown.orientation() == QPageLayout::Landscape &&
               qAbs(margins.left() - 17.78) < 0.01 && qAbs(margins.top() - 12.7) < 0.01 &&
               qAbs(margins.right() - 17.78) < 0.01 && qAbs(margins.bottom() - 12.7) < 0.01;
    };
    ui::QtDialogs seam;
    QTemporaryDir folder;
    bool openedWithThePage = false;
    whenOpen([&](QWidget& dialog) {
        auto* printDialog = qobject_cast<QPrintDialog*>(&dialog);
        ASSERT_NE(printDialog, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print"));
        openedWithThePage = isThePage(printDialog->printer()->pageLayout());
        // Sends the output to a PDF in the temporary folder, so accepting needs no paper printer.
        // It has to be set before accept.
        printDialog->printer()->setOutputFileName(folder.filePath(QStringLiteral("page.pdf")));
        printDialog->accept();
    });
    // Starts false, so a callback that is never called fails the test as well.
    bool printedOnThePage = false;
    EXPECT_TRUE(seam.print(QStringLiteral("Print"), page, 1, [&](QPrinter& printer) {
        printedOnThePage = isThePage(printer.pageLayout());
    }));
    EXPECT_TRUE(openedWithThePage);
    EXPECT_TRUE(printedOnThePage) << "the dialog keeps the page it was given";
}

// Page Setup opens at the current choice, its four lists reachable by their labels; OK answers
// what is picked, Escape nothing. The wide title box opens showing its whole text.
TEST(QtDialogs, PageSetupAnswersThePickedOptions) {
    ui::QtDialogs seam;
    whenOpen([](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Page Setup"));
        const QList<QComboBox*> lists = dialog.findChildren<QComboBox*>();
        // The lists are told apart only by their order, so the count is asserted before any is
        // indexed.
        ASSERT_EQ(lists.size(), 4);
        EXPECT_EQ(lists[0]->currentText(), QStringLiteral("Pages"));
        EXPECT_EQ(lists[1]->currentText(), QStringLiteral("As laid out"));
        EXPECT_EQ(lists[2]->currentText(), QStringLiteral("Letter"));
        EXPECT_EQ(lists[3]->currentText(), QStringLiteral("Landscape"));
        EXPECT_EQ(lists[0]->itemText(2), QStringLiteral("Directory"));
        // The third list is left alone, so its opening value must come back unchanged.
        lists[0]->setCurrentIndex(2);
        lists[1]->setCurrentIndex(1);
        lists[3]->setCurrentIndex(1);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    // {1, 0, 1, 0} opens as Pages, As laid out, Letter, Landscape. The picks turn the first,
    // second and fourth into 2, 1 and 1, and the untouched third stays 1.
    EXPECT_EQ(seam.pageSetup({1, 0, 1, 0}), std::optional(core::PageSetupChoice{2, 1, 1, 1}));
    whenOpen([](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(seam.pageSetup({}), std::nullopt);
}

TEST(QtDialogs, TextInputIsWideEnoughForItsText) {
    ui::QtDialogs seam;
    const QString title = QStringLiteral("Our Organization's Telephone List");
    whenOpen([&](QWidget& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // Compared in the edit's own font and while the dialog is open, when its layout has set
        // the width.
        EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(title));
        qobject_cast<QDialog*>(&dialog)->reject();
    });
    seam.textInput(QStringLiteral("Sheet Title"), QStringLiteral("Title:"), title);
}

// Qt's print preview shows every page the page painter draws on its printer.
TEST(QtDialogs, PrintPreviewShowsThePaintedPages) {
    const report::PaperSettings pages{report::Layout::Pages};
    report::SheetContent content{{}, QStringLiteral("Title"), QStringLiteral("today")};
    // A hundred default-constructed rows, enough to run past one page, which the last check
    // confirms.
    content.rows.resize(100);
    const report::BuiltSheet built = report::buildSheet(workbook::Engine(), content, pages);
    ui::QtDialogs seam;
    // A page count is never -1, so the checks below fail if the answer never reached the preview.
    int shown = -1;
    whenOpen([&](QWidget& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print Preview"));
        auto* view = dialog.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(view, nullptr);
        shown = view->pageCount();
        qobject_cast<QDialog*>(&dialog)->reject();
    });
    // The callback draws from built and pages, which therefore have to live until the preview
    // closes.
    seam.printPreview(QStringLiteral("Print Preview"), [&](QPrinter& printer) {
        report::printSheet(printer, built.sheet(), pages);
    });
    // The expected count comes from a separate PagePainter over the same sheet and settings, so
    // the test follows layout changes without a fixed number.
    EXPECT_EQ(shown, report::PagePainter(built.sheet(), pages).pageCount());
    // With a single page, a preview that showed only the first one would still match; more than
    // one rules that out.
    EXPECT_GT(shown, 1);
}
