/*
 * Tests how a sheet's page setup turns into a printed page. The page layout, the printed area and
 * the scale are first checked as plain values; then whole PDFs are made in memory, saved to a file
 * or sent through a QPrinter, and their bytes are searched for page boxes, images and fonts. The
 * SheetPdf fixture supplies the output folder and lists what is in it, which lets the saving tests
 * notice files left behind.
 */
#include "core/SafeFile.h"
#include "phonelist/store/SheetTitle.h"
#include "report/files/SheetExport.h"
#include "report/paper/PaperSettings.h"
#include "report/paper/SheetPrinting.h"
#include "tests/support/PhoneListFixture.h"
#include "tests/support/TestEnvironment.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/PageSetup.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A fixed text, because the printed area tested below depends on how far the stamp runs past its
// column.
const QString kStamp = QStringLiteral("11/22/2014 6:31:33 PM");

// The engine is a temporary that is gone after the return, so callers rely on the result alone to
// keep the workbook alive.
report::BuiltSheet referenceSheet() {
    std::vector<tests::Row> rows = tests::realisticRows();
    rows.resize(30);
    return report::buildSheet(workbook::Engine(),
                              {tests::plainRows(rows), phonelist::defaultSheetTitle(), kStamp});
}

// The page boxes and page objects a PDF names; its page tree is written uncompressed.
QStringList mediaBoxes(const QByteArray& pdf) {
    QStringList boxes;
    // Latin-1 turns each byte into one character, so compressed data between the objects cannot
    // upset the search. The numbers come back with single blanks, as in "0 0 842 595", ready for
    // split().
    const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]"));
    for (const QRegularExpressionMatch& m : box.globalMatch(QString::fromLatin1(pdf)))
        boxes << m.captured(1).simplified();
    return boxes;
}

TEST(PageLayout, IsTheSheetsPageSetup) {
    const report::BuiltSheet built = referenceSheet();
    const workbook::WorksheetData& data = built.workbook->data().sheets.at(0);
    const QPageLayout layout = report::pageLayoutOf(data.page);
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    // margins() answers in the layout's own unit, so the figures below hold only for points: 0.7
    // inch * 72 = 50.4 and 0.5 inch * 72 = 36.
    EXPECT_EQ(layout.units(), QPageLayout::Point);
    EXPECT_DOUBLE_EQ(layout.margins().left(), 50.4);
    EXPECT_DOUBLE_EQ(layout.margins().right(), 50.4);
    EXPECT_DOUBLE_EQ(layout.margins().top(), 36);
    EXPECT_DOUBLE_EQ(layout.margins().bottom(), 36);
    EXPECT_NEAR(layout.fullRect(QPageLayout::Point).width(), 841.89, 0.5);
    EXPECT_NEAR(layout.fullRect(QPageLayout::Point).height(), 595.28, 0.5);
}

TEST(PageLayout, FollowsOtherSetups) {
    workbook::PageSetupData page;
    page.orientation = workbook::kPortrait;
    page.paperSize = 1;
    // Comes back unchanged as 10, since the page setup counts its margins in points just as the
    // layout does.
    page.leftMargin = 10;
    const QPageLayout layout = report::pageLayoutOf(page);
    EXPECT_EQ(layout.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    EXPECT_DOUBLE_EQ(layout.margins().left(), 10);
}

TEST(PrintedArea, IsTheUsedRangeWithItsRunOnUnlessAPrintAreaIsSet) {
    const report::BuiltSheet built = referenceSheet();
    const workbook::Worksheet sheet = built.sheet();
    // Columns A to I, rows 1 to 34: the title block, the header and thirty rows, and column J,
    // which the "Last Updated" stamp in I runs on into.
    EXPECT_EQ(sheet.UsedRange().area(), (workbook::CellRange{{0, 0}, {33, 8}}));
    EXPECT_EQ(report::printedArea(sheet), (workbook::CellRange{{0, 0}, {33, 9}}));
    // Whole columns are cut to the used rows and whole rows to the used columns, so "2:3" ends at
    // column index 8 and leaves out the run-on column J.
    const std::pair<const char*, workbook::CellRange> cases[] = {
        {"B2:C3", {{1, 1}, {2, 2}}},
        {"B:C", {{0, 1}, {33, 2}}},
        {"2:3", {{1, 0}, {2, 8}}},
    };
    for (const auto& [address, area] : cases) {
        // Changes the sheet for good, so the checks without a print area have to come before this
        // loop.
        sheet.PageSetup().SetPrintArea(QString::fromLatin1(address));
        EXPECT_EQ(report::printedArea(sheet), area) << address;
    }
}

struct ScaleCase {
    // Also becomes part of the test's name, for which GoogleTest accepts letters and digits but no
    // blanks.
    const char* name;
    bool zoomEnabled;
    int zoom;
    int wide, tall;
    QSizeF area;
    double scale;
};

// GoogleTest finds this through the argument's namespace and prints the case's name; otherwise it
// would dump the struct's bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class PageScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PageScale, FitsDownNeverUp) {
    const ScaleCase& c = GetParam();
    workbook::PageSetupData page;
    page.zoomEnabled = c.zoomEnabled;
    page.zoom = c.zoom;
    page.fitToPagesWide = c.wide;
    page.fitToPagesTall = c.tall;
    EXPECT_DOUBLE_EQ(report::pageScale(page, c.area, QSizeF(700, 500)), c.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageScale,
    ::testing::Values(ScaleCase{"smallStaysAsItIs", false, 100, 1, 1, {350, 100}, 1.0},
                      ScaleCase{"exactlyFitting", false, 100, 1, 1, {700, 500}, 1.0},
                      ScaleCase{"tooTall", false, 100, 1, 1, {350, 1000}, 0.5},
                      ScaleCase{"tooWide", false, 100, 1, 1, {2800, 100}, 0.25},
                      ScaleCase{"bothTheTighter", false, 100, 1, 1, {1400, 2000}, 0.25},
                      ScaleCase{"twoPagesTall", false, 100, 1, 2, {350, 2000}, 0.5},
                      ScaleCase{"zoomIgnoresFit", true, 75, 1, 1, {7000, 5000}, 0.75},
                      ScaleCase{"emptyArea", false, 100, 1, 1, {0, 0}, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

class SheetPdf : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_out.isValid()); }
    QString path(const QString& name) const { return m_out.filePath(name); }
    // Hidden and system entries are listed as well, so a temporary file with a leading dot would
    // be noticed.
    QStringList entries() const {
        return QDir(m_out.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }

    tests::FreshEnvironment m_environment;
    tests::TemporaryFolder m_temp;
    QTemporaryDir m_out;
};

TEST_F(SheetPdf, IsOneA4LandscapePageWithoutBitmaps) {
    // The built sheet is a temporary that lives until the end of this statement, long enough for
    // sheetPdf to finish with it.
    const QByteArray pdf = report::sheetPdf(referenceSheet().sheet());
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    const QStringList boxes = mediaBoxes(pdf);
    ASSERT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
    const QStringList numbers = boxes[0].split(' ');
    // A page box lists left, bottom, right and top; with its origin at 0 the last two are width
    // and height.
    ASSERT_EQ(numbers.size(), 4);
    EXPECT_NEAR(numbers[2].toDouble(), 841.89, 0.5);
    EXPECT_NEAR(numbers[3].toDouble(), 595.28, 0.5);
    EXPECT_FALSE(pdf.contains("/Subtype /Image"));
    // Also matches /FontFile2 and /FontFile3, the keys under which TrueType and CFF fonts are
    // embedded.
    EXPECT_TRUE(pdf.contains("/FontFile"));
    EXPECT_TRUE(m_temp.entries().isEmpty());
}

TEST_F(SheetPdf, SavingReplacesTheOldFileAsAWhole) {
    const QString file = path(QStringLiteral("list.pdf"));
    core::writeReplacing(file, "old", 0600);
    report::saveSheetPdf(referenceSheet().sheet(), file);
    EXPECT_TRUE(core::readAll(file).startsWith("%PDF-"));
    // Qt keeps owner, user, group and others in one hex digit each, and the mask drops the owner
    // digit. What is left must be the 0600 of the old file, so replacing it may not open it to
    // others.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(entries(), QStringList(QStringLiteral("list.pdf")));
}

TEST_F(SheetPdf, AFailedSaveLeavesTheOldFileAndNoPart) {
    const QString file = path(QStringLiteral("list.pdf"));
    core::writeReplacing(file, "old");
    // On Unix a file's own mode does not prevent another file from being renamed over it, so this
    // checks that the save itself refuses.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    try {
        report::saveSheetPdf(referenceSheet().sheet(), file);
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(file)) << e.what();
    }
    EXPECT_EQ(core::readAll(file), QByteArray("old"));
    EXPECT_EQ(entries(), QStringList(QStringLiteral("list.pdf")));
    // A missing folder must raise an error too, and the listing afterwards shows that it was not
    // created on the way.
    EXPECT_THROW(
        report::saveSheetPdf(referenceSheet().sheet(), path(QStringLiteral("gone/list.pdf"))),
        std::runtime_error);
    EXPECT_EQ(entries(), QStringList(QStringLiteral("list.pdf")));
}

TEST_F(SheetPdf, PrintingTakesThePageFromTheSheetNotThePrinter) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(1, 2, 3, 4), QPageLayout::Millimeter);
    report::printSheet(printer, referenceSheet().sheet());

    const QPageLayout layout = printer.pageLayout();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    // Asked for in points, whatever unit the printer keeps; the small tolerance allows for
    // rounding in the conversion.
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    EXPECT_NEAR(margins.left(), 50.4, 0.01);
    EXPECT_NEAR(margins.top(), 36, 0.01);
    EXPECT_NEAR(margins.right(), 50.4, 0.01);
    EXPECT_NEAR(margins.bottom(), 36, 0.01);
    EXPECT_EQ(printer.docName(), QStringLiteral("Phone List"));

    const QByteArray pdf = core::readAll(printer.outputFileName());
    const QStringList boxes = mediaBoxes(pdf);
    ASSERT_EQ(boxes.size(), 1);
    // value(2) gives an empty text for a box that is too short, which reads as 0 and fails the
    // check without an index out of range.
    EXPECT_NEAR(boxes[0].split(' ').value(2).toDouble(), 841.89, 0.5);
    EXPECT_FALSE(pdf.contains("/Subtype /Image"));
    EXPECT_TRUE(m_temp.entries().isEmpty());
}

} // namespace

namespace {

TEST_F(SheetPdf, APrinterRangePrintsOnlyThosePages) {
    std::vector<tests::Row> rows = tests::emptyRows(200);
    // Passed both to building and to printing, so that the sheet and the pages cut from it follow
    // the same layout.
    const report::PaperSettings pages{report::Layout::Pages};
    const report::BuiltSheet built =
        report::buildSheet(workbook::Engine(),
                           {tests::plainRows(rows), phonelist::defaultSheetTitle(), kStamp}, pages);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("range.pdf")));
    printer.setPrintRange(QPrinter::PageRange);
    // Both ends are included, so 2 to 3 makes two pages.
    printer.setFromTo(2, 3);
    report::printSheet(printer, built.sheet(), pages);
    EXPECT_EQ(mediaBoxes(core::readAll(printer.outputFileName())).size(), 2);
    // A range past the end prints up to the last page.
    printer.setOutputFileName(path(QStringLiteral("end.pdf")));
    // Two pages from 5 onwards mean that these 200 rows fill exactly six; a change of row height,
    // margins or header that alters the page count changes this result.
    printer.setFromTo(5, 99);
    report::printSheet(printer, built.sheet(), pages);
    EXPECT_EQ(mediaBoxes(core::readAll(printer.outputFileName())).size(), 2);
}

} // namespace
