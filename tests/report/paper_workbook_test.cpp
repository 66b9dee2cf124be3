/*
 * Exports a phone list under different paper settings and checks what ends up in the .xls file. An
 * export goes to a temporary folder and comes back as raw bytes, which are either compared with a
 * stored workbook or parsed again so that page setup and column widths can be inspected. A
 * separate test takes the settings themselves through the settings store and back.
 */
#include "core/SettingsStore.h"
#include "phonelist/store/SheetTitle.h"
#include "report/files/SheetExport.h"
#include "report/paper/ColumnFitting.h"
#include "report/paper/PaperSettings.h"
#include "tests/support/FileContents.h"
#include "tests/support/PhoneListFixture.h"
#include "tests/support/TestEnvironment.h"
#include "workbook/automation/Engine.h"
#include "workbook/xls/XlsReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The workbook written for each paper choice.
namespace {

using report::ColumnWidths;
using report::Layout;
using report::PaperSettings;

// The thirty rows of the reference list under the stamp the program wrote into the stored
// workbook of the same list before it knew of paper choices.
report::SheetContent referenceContent() {
    // The stored workbook has thirty rows, so the list is cut to that. Rows, title and stamp all
    // enter a comparison byte for byte; a change to one of them breaks it.
    std::vector<tests::Row> rows = tests::realisticRows();
    rows.resize(30);
    return {tests::plainRows(rows), phonelist::defaultSheetTitle(),
            QStringLiteral("22 Nov 2014 18:31:33")};
}

class PaperWorkbook : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_out.isValid()); }
    // exportSheet returns an error text, empty on success. The check is an EXPECT because the
    // ASSERT macros cannot be used in a function that returns a value.
    QByteArray exported(const PaperSettings& paper) {
        const QString file = m_out.filePath(QStringLiteral("list.xls"));
        EXPECT_EQ(report::exportSheet(workbook::Engine(), referenceContent(), file, paper),
                  QString());
        return tests::readFile(file);
    }

    tests::FreshEnvironment m_environment;
    tests::TemporaryFolder m_temp;
    QTemporaryDir m_out;
};

TEST_F(PaperWorkbook, DefaultsWriteTheWorkbookAsItAlwaysWas) {
    const QByteArray before =
        tests::readFile(qEnvironmentVariable("BRINDLEMARK_SOURCE_DIR") +
                        QStringLiteral("/tests/data/workbooks/one-page-30.xls"));
    // Stops when nothing was read, so that a wrong source directory is not reported as a changed
    // workbook.
    ASSERT_FALSE(before.isEmpty());
    EXPECT_TRUE(exported({}) == before) << "the one-page, laid-out A4 landscape workbook changed";
}

TEST_F(PaperWorkbook, PagesPrintOnePageWideWithTheHeaderOnEachAndNumberedPages) {
    for (const Layout layout : {Layout::Pages, Layout::Directory}) {
        const workbook::WorkbookData book = workbook::xls::readWorkbook(exported({layout}));
        const workbook::PageSetupData& page = book.sheets.at(0).page;
        EXPECT_FALSE(page.zoomEnabled);
        EXPECT_EQ(page.fitToPagesWide, 1);
        // 0 pages tall means as many as the rows need, while the width is held to one. Row $4 is
        // the header, row 3 when counted from 0, and the footer margin is 0.2 inch, 14.4 points.
        EXPECT_EQ(page.fitToPagesTall, 0);
        EXPECT_EQ(page.printTitleRows, QStringLiteral("$4:$4"));
        EXPECT_EQ(page.centerFooter, QStringLiteral("Page &P of &N"));
        EXPECT_DOUBLE_EQ(page.footerMargin, 0.2 * 72);
    }
}

TEST_F(PaperWorkbook, CarriesThePaperTheWidthsAndTheOrientation) {
    const PaperSettings paper{Layout::OnePage, ColumnWidths::Fitted, report::Paper::Letter,
                              report::Orientation::Portrait};
    const workbook::WorkbookData book = workbook::xls::readWorkbook(exported(paper));
    const workbook::WorksheetData& data = book.sheets.at(0);
    EXPECT_EQ(data.page.paperSize, 1);
    EXPECT_EQ(data.page.orientation, workbook::kPortrait);
    EXPECT_EQ(data.page.fitToPagesTall, 1);
    EXPECT_TRUE(data.page.printTitleRows.isEmpty());
    // The e-mail column is as wide as the longest address in it, wider than laid out.
    EXPECT_GT(data.columns.at(8).width, report::laidOutWidths()[8] + 1);
}

TEST(PaperChoices, AreKeptInTheStoreAndUnreadableOnesReadAsDefaults) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    core::Store store(folder.path());
    EXPECT_EQ(report::readPaperSettings(store), PaperSettings{});
    const PaperSettings chosen{Layout::Directory, ColumnWidths::Fitted, report::Paper::Letter,
                               report::Orientation::Portrait};
    report::savePaperSettings(store, chosen);
    EXPECT_EQ(report::readPaperSettings(store), chosen);
    EXPECT_EQ(store.getSetting(QStringLiteral("PaperLayout")), QStringLiteral("directory"));
    // The settings fall back separately: the unknown layout reads as the one-page default, while
    // LETTER is accepted despite its capitals. The default paper is A4, so Letter here shows that
    // the stored value was understood.
    store.saveSettings({{QStringLiteral("PaperLayout"), QStringLiteral("sideways")},
                        {QStringLiteral("PaperSize"), QStringLiteral("LETTER")}});
    const PaperSettings read = report::readPaperSettings(store);
    EXPECT_EQ(read.layout, Layout::OnePage);
    EXPECT_EQ(read.paper, report::Paper::Letter);
}

} // namespace
