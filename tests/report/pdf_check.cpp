/*
 * Checks the telephone list's PDF from the outside: tests export or print a sheet into a temporary
 * folder, run a command-line program on the result, and compare the parsed text or the rasterised
 * pixels with what the sheet should show. The readers built on runChecked turn pdfinfo, pdffonts,
 * pdfimages, pdftotext and pdftoppm output into small values, so a program that cannot run fails
 * the test that needs it. ReferencePdf works on thirty rows that fit one page, and LongListPdf on
 * five hundred people spread over many. The picture tests place the preview's snapshot on a blank
 * page and measure the share of pixels that differ. The LibreOffice test is skipped where that
 * program is not configured.
 */
#include "core/Services.h"
#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/SheetTitle.h"
#include "report/files/SheetExport.h"
#include "report/files/WorkbookFiles.h"
#include "report/paper/PaperSettings.h"
#include "report/paper/SheetPrinting.h"
#include "report/sheet/PhoneListReport.h"
#include "report/sheet/WorkbookNameDraw.h"
#include "tests/support/PhoneListFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServices.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/render/SheetGeometry.h"
#include "workbook/render/SnapshotPainter.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cmath>

// The PDF of the telephone list, read by poppler-utils.
namespace {

using tests::Row;

// A4 is 297 x 210 mm, in points of 1/72 inch: 297 / 25.4 * 72 = 841.89 and 210 / 25.4 * 72 =
// 595.276.
constexpr double kA4LongPoints = 841.89;
constexpr double kA4ShortPoints = 595.276;
// Sheet pixels per inch, and the default resolution for rasterising, so a sheet drawn at scale 1
// takes one page pixel per sheet pixel.
constexpr int kDpi = 96;

struct Output {
    // Stays -1 when the program did not start, ran out of time or crashed, so a check for 0 fails
    // in those cases too.
    int exitCode = -1;
    QString out;
    QString err;
};

// Gives the program two minutes. A start that fails also ends in the early return, with the reason
// in err, and a process still running then is killed when its QProcess goes out of scope.
Output run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    Output output;
    if (!process.waitForFinished(120000)) {
        output.err = program + QStringLiteral(" did not finish: ") + process.errorString();
        return output;
    }
    // QProcess gives no valid exit code after a crash, so a crash is mapped to -1.
    output.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    output.out = QString::fromUtf8(process.readAllStandardOutput());
    output.err = QString::fromUtf8(process.readAllStandardError());
    return output;
}

// The expectation does not stop the caller: after a failed run the readers go on with whatever was
// printed, so they have to cope with empty text.
Output runChecked(const QString& program, const QStringList& arguments) {
    Output output = run(program, arguments);
    EXPECT_EQ(output.exitCode, 0) << program.toStdString() << ": " << output.err.toStdString();
    return output;
}

// The thirty rows of the reference list.
std::vector<Row> referenceRows() {
    std::vector<Row> rows = tests::realisticRows();
    // Fixes the count at thirty, which the one-page tests rely on.
    rows.resize(30);
    return rows;
}

report::SheetContent referenceContent(const QString& title) {
    return {tests::plainRows(referenceRows()), title, tests::referenceLastUpdated()};
}

// The zeros remain when pdfinfo's lines are not found, so page count and size checks then fail
// instead of passing by chance.
struct PageInfo {
    int pages = 0;
    double width = 0;
    double height = 0;
};

PageInfo pageInfo(const QString& pdf) {
    const QString text = runChecked(QStringLiteral("pdfinfo"), {pdf}).out;
    PageInfo info;
    // The multiline option lets ^ and $ match at line ends; without it the pattern would have to
    // span the whole output.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(text);
    if (pages.hasMatch())
        info.pages = pages.captured(1).toInt();
    // Has no $ at the end, since pdfinfo may add a paper name, as in "Page size: 841.89 x 595.276
    // pts (A4)".
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                           QRegularExpression::MultilineOption)
            .match(text);
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    return info;
}

struct FontRow {
    QString name;
    bool embedded = false;
};

// pdffonts prints a header, a rule and one line per font ending in "emb sub uni object ID".
std::vector<FontRow> fonts(const QString& pdf) {
    const QStringList lines = runChecked(QStringLiteral("pdffonts"), {pdf}).out.split('\n');
    std::vector<FontRow> rows;
    bool pastRule = false;
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("----"))) {
            pastRule = true;
            continue;
        }
        // Counted from the end because a font type may hold a blank. "ABCDEF+Sans CID TrueType
        // Identity-H yes yes yes 12 0" has nine tokens, and token 9 - 5 = 4 is the "emb" column;
        // the object ID takes the last two. Shorter lines are skipped, which also keeps the index
        // in range.
        const QStringList tokens = line.simplified().split(' ', Qt::SkipEmptyParts);
        if (!pastRule || tokens.size() < 6)
            continue;
        rows.push_back({tokens.front(), tokens.at(tokens.size() - 5) == QStringLiteral("yes")});
    }
    return rows;
}

// A PDF without images still gets the two heading lines, so the result is 0. A run that prints
// nothing gives -2, which cannot pass for 0.
int imageCount(const QString& pdf) {
    const QStringList lines =
        runChecked(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
            .out.split('\n', Qt::SkipEmptyParts);
    return int(lines.size()) - 2; // a header line and a rule
}

QString pageText(const QString& pdf) {
    return runChecked(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).out;
}

// With -singlefile pdftoppm writes only the first page, to the prefix plus ".png" with no page
// number. If that file is missing the result is a null image, which callers test for before
// comparing.
QImage rasterised(const QString& pdf, const QString& prefix, int dpi = kDpi) {
    runChecked(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The preview's picture drawn where the sheet's page setup puts it on a landscape A4 page:
// inside margins of 0.7 in left and right and 0.5 in top and bottom, scaled down to fit.
QImage pictureOnPage(const std::shared_ptr<const workbook::SheetSnapshot>& picture,
                     const QSize& page, double scaleFactor = 1.0) {
    QImage image(page, QImage::Format_RGB32);
    image.fill(Qt::white);
    // On a page of 1123 x 794 pixels this is a box of 988.6 x 698 that starts at (67.2, 48).
    const QRectF printable(0.7 * kDpi, 0.5 * kDpi, page.width() - 1.4 * kDpi,
                           page.height() - 1.0 * kDpi);
    const QRect bounds(QPoint(0, 0), picture->size());
    // The 1.0 keeps a small picture from being enlarged. One of 1200 x 700 pixels gives 988.6 /
    // 1200 = 0.824 and 698 / 700 = 0.997, and the smaller ratio wins. The picture must not be
    // empty, as its size is the divisor.
    const double fit =
        std::min({1.0, printable.width() / bounds.width(), printable.height() / bounds.height()});
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Moved before scaling, so the margins themselves are not scaled. The extra factor below draws
    // the picture at a deliberately wrong size for the counter-check in the preview test.
    painter.translate(printable.topLeft());
    painter.scale(fit * scaleFactor, fit * scaleFactor);
    workbook::SnapshotPainter(picture).paint(painter);
    return image;
}

// The share of pixels whose colour differs clearly between two pictures of one size, after
// each is blurred over 3 x 3 pixels so that anti-aliasing and sub-pixel placement of the
// two rasterisers do not count.
double differingShare(const QImage& a, const QImage& b) {
    // Pictures of different size count as wholly different; the loops below also need one size, as
    // they use the same coordinates in both.
    if (a.size() != b.size())
        return 1.0;
    // Mean of one colour channel over the pixel and its neighbours. Neighbours outside the picture
    // are left out of the count as well, so a corner averages four pixels and an edge six, and
    // borders do not look darker.
    const auto blurred = [](const QImage& image, int x, int y, int channel) {
        int sum = 0, count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= image.width() || py >= image.height())
                    continue;
                const QRgb rgb = image.pixel(px, py);
                sum += channel == 0 ? qRed(rgb) : channel == 1 ? qGreen(rgb) : qBlue(rgb);
                ++count;
            }
        }
        return sum / count;
    };
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                // One stray black pixel on white lowers the mean from 255 to 226, a difference of
                // 29, and is ignored. Two within the same nine pixels lower it to 198, a
                // difference of 57, and count.
                if (std::abs(blurred(a, x, y, channel) - blurred(b, x, y, channel)) > 48) {
                    ++differing;
                    // A pixel counts once, however many of its channels differ.
                    break;
                }
            }
        }
    }
    // The width is widened before the product, so a large page cannot overflow int. Two empty
    // pictures give 0 / 0, which is not a number and so fails both less-than and greater-than
    // checks.
    return double(differing) / (qint64(a.width()) * a.height());
}

// Each test gets its own environment, dialogs and output folder, so files of the same name in
// different tests do not meet. A fatal failure in SetUp keeps the test body from running.
class ReferencePdf : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_out.isValid());
        // The same stamp that referenceContent hands to the export; the picture comparison needs
        // both drawings to show one text.
        m_environment.store().saveSetting(QStringLiteral("Last Updated"),
                                          tests::referenceLastUpdated());
    }

    QString path(const QString& name) const { return m_out.filePath(name); }

    // The preview's picture of the reference list from a generation run.
    std::shared_ptr<const workbook::SheetSnapshot> previewPicture() {
        tests::TemporaryFolder temp;
        // Lives only for this call. The returned shared pointer keeps the snapshot alive after the
        // recorded windows are gone.
        tests::RecordingWindows windows;
        tests::installTable(m_list, referenceRows());
        report::NameDraw draw{core::system()};
        report::generate(m_engine, m_list, windows.ports(), draw, m_services);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front().text.toStdString();
        return windows.preview().picture;
    }

    tests::FreshEnvironment m_environment;
    const workbook::Engine m_engine;
    tests::ScriptedDialogs m_dialogs;
    // Built from m_environment and m_dialogs, and members are initialised in the order they are
    // declared, so it has to stay below both.
    const core::Services m_services = tests::quietServices(m_environment, m_dialogs);
    phonelist::PhoneList m_list;
    QTemporaryDir m_out;
};

TEST_F(ReferencePdf, IsOneLandscapeA4PageWithEveryTextEmbeddedAndFindable) {
    const QString pdf = path(QStringLiteral("list.pdf"));
    // An empty text stands for success here; any other result is printed by the failing check and
    // ends the test before a missing file is read.
    ASSERT_EQ(report::exportSheet(m_engine, referenceContent(phonelist::defaultSheetTitle()), pdf),
              QString());

    const PageInfo info = pageInfo(pdf);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, kA4LongPoints, 0.5);
    EXPECT_NEAR(info.height, kA4ShortPoints, 0.5);

    const std::vector<FontRow> used = fonts(pdf);
    // Without this check an empty font list would pass, as the loop below would have nothing to
    // look at.
    EXPECT_FALSE(used.empty());
    for (const FontRow& font : used)
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
    EXPECT_EQ(imageCount(pdf), 0) << "the page is drawn in vectors";

    // Wrapped cells may break a text over lines, so texts are looked for without blanks.
    const QString text = pageText(pdf).remove(QRegularExpression(QStringLiteral("\\s")));
    const QStringList fixed = {phonelist::defaultSheetTitle(), QStringLiteral("Last Updated"),
                               tests::referenceLastUpdated(), QStringLiteral("Last Name"),
                               QStringLiteral("E-mail")};
    for (const QString& expected : fixed)
        EXPECT_TRUE(text.contains(QString(expected).remove(' '))) << expected.toStdString();
    for (const Row& row : referenceRows()) {
        for (int field : {0, 1}) {
            // A missing value becomes an empty text, which contains() finds in any text, so a row
            // without that field passes.
            const QString name = row[size_t(field)].value_or(QString());
            EXPECT_TRUE(text.contains(QString(name).remove(' '))) << name.toStdString();
        }
    }
}

TEST_F(ReferencePdf, CustomTitleReachesThePdfAsText) {
    const QString title = QStringLiteral("Société Ödön & Søn – Telefonliste “Nord”");
    const QString pdf = path(QStringLiteral("titled.pdf"));
    ASSERT_EQ(report::exportSheet(m_engine, referenceContent(title), pdf), QString());
    const QString text = pageText(pdf);
    // Unlike the test above, blanks are kept, so the title must come out on a single line. Its
    // accents, dash and curly quotes also check that the embedded font maps glyphs back to the
    // right characters.
    EXPECT_TRUE(text.contains(title)) << text.left(300).toStdString();
    EXPECT_FALSE(text.contains(phonelist::defaultSheetTitle()));
    for (const FontRow& font : fonts(pdf))
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
}

TEST_F(ReferencePdf, DrawingMatchesThePreviewPictureScaledToThePage) {
    const std::shared_ptr<const workbook::SheetSnapshot> picture = previewPicture();
    // Guards the division by the picture's size in pictureOnPage.
    ASSERT_FALSE(picture->size().isEmpty());
    const QString pdf = path(QStringLiteral("list.pdf"));
    ASSERT_EQ(report::exportSheet(m_engine, referenceContent(phonelist::defaultSheetTitle()), pdf),
              QString());
    const QImage page = rasterised(pdf, path(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    // 841.89 / 72 * 96 = 1122.5 and 595.276 / 72 * 96 = 793.7, so the page must be 1123 x 794
    // pixels. The reference picture is then drawn at the size pdftoppm chose.
    ASSERT_EQ(page.size(),
              QSize(qRound(kA4LongPoints / 72 * kDpi), qRound(kA4ShortPoints / 72 * kDpi)));

    const double share = differingShare(page, pictureOnPage(picture, page.size()));
    // One per cent of 1123 x 794 pixels is about 8900 pixels, room for the two rasterisers to
    // differ in glyph edges.
    EXPECT_LT(share, 0.01) << "share of differing pixels " << share;
    // The comparison sees a drawing a few per cent too large.
    const double tooLarge = differingShare(page, pictureOnPage(picture, page.size(), 1.03));
    // Proves that the comparison can fail. The floor of 0.001 keeps the bar at 0.005 or more: a
    // share of 0.0002 asks for more than 0.005 here, a share of 0.004 for more than 0.02.
    EXPECT_GT(tooLarge, 5 * std::max(share, 0.001)) << "share of differing pixels " << tooLarge;
    std::printf("differing %.5f, too large %.5f\n", share, tooLarge);
}

// The stamp is wider than column I, the sheet's last; a print shows it whole, as the preview.
TEST_F(ReferencePdf, StampWiderThanTheLastColumnPrintsWhole) {
    const report::BuiltSheet built =
        report::buildSheet(m_engine, referenceContent(phonelist::defaultSheetTitle()));
    const workbook::WorksheetData& data =
        built.sheet().data(workbook::Operation::WorksheetPageSetup);
    const QSize used = workbook::rangePixelSize(data, built.sheet().UsedRange().area());
    const QSize printed = workbook::rangePixelSize(data, report::printedArea(built.sheet()));
    ASSERT_GT(printed.width(), used.width());
    const QString pdf = path(QStringLiteral("list.pdf"));
    report::saveSheetPdf(built.sheet(), pdf);
    // Fine enough that the few sheet pixels the stamp runs on are solid strokes.
    constexpr int dpi = 300;
    const QImage page = rasterised(pdf, path(QStringLiteral("page")), dpi);
    ASSERT_FALSE(page.isNull());

    // Past column I's right edge, in rows 1 and 2, only the stamp in I2 has ink.
    const double left = 0.7 * dpi, top = 0.5 * dpi;
    // The same fit as in pictureOnPage, worked out in sheet pixels and then turned into page
    // pixels. A sheet that fits unscaled gives 300 / 96 = 3.125 page pixels per sheet pixel.
    const double pagePixelsPerSheetPixel =
        double(dpi) / kDpi *
        std::min({1.0, (page.width() * kDpi / dpi - 1.4 * kDpi) / printed.width(),
                  (page.height() * kDpi / dpi - 1.0 * kDpi) / printed.height()});
    const int edge = int(std::ceil(left + used.width() * pagePixelsPerSheetPixel)) + 2;
    // Row indices start at 0, so 0 and 1 are the sheet's rows 1 and 2. Rows further down could
    // bring in other ink.
    const int bottom = int(top + (workbook::rowPixels(data, 0) + workbook::rowPixels(data, 1)) *
                                     pagePixelsPerSheetPixel);
    int ink = 0;
    for (int y = int(top); y < bottom; ++y) {
        for (int x = edge; x < page.width(); ++x)
            ink += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_GT(ink, 20) << "dark pixels right of column I: " << ink;
}

TEST_F(ReferencePdf, PrintPathDrawsTheSamePageAsTheExport) {
    const report::BuiltSheet built =
        report::buildSheet(m_engine, referenceContent(phonelist::defaultSheetTitle()));
    const QString exported = path(QStringLiteral("exported.pdf"));
    report::saveSheetPdf(built.sheet(), exported);

    // A printer as a print dialog may leave it: portrait Letter, its own margins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    // Has to override the page set above: a Letter page in portrait would show up below as 612 x
    // 792 points.
    report::printSheet(printer, built.sheet());

    const PageInfo info = pageInfo(printer.outputFileName());
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, kA4LongPoints, 0.5);
    EXPECT_NEAR(info.height, kA4ShortPoints, 0.5);
    for (const FontRow& font : fonts(printer.outputFileName()))
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
    EXPECT_EQ(imageCount(printer.outputFileName()), 0);

    const QImage printed = rasterised(printer.outputFileName(), path(QStringLiteral("printed")));
    const QImage saved = rasterised(exported, path(QStringLiteral("exported")));
    // Far stricter than the 0.01 against the preview, because one rasteriser draws both files: at
    // most about 445 pixels of the page may differ.
    EXPECT_LT(differingShare(printed, saved), 0.0005);
}

// Five hundred people: the reference rows over and over, each last name numbered so that
// every person can be found.
std::vector<Row> fiveHundredRows() {
    const std::vector<Row> reference = referenceRows();
    std::vector<Row> rows;
    for (int i = 0; i < 500; ++i) {
        // Person 30 takes row 0 again, so the people 0, 30, 60 and so on share a base name and
        // differ in the number added below.
        Row row = reference[size_t(i) % reference.size()];
        row[0] = row[0].value_or(QString()) + QString::number(i);
        rows.push_back(row);
    }
    return rows;
}

// The text of each page, as pdftotext lays it out.
QStringList pagesOf(const QString& pdf) {
    QString text = runChecked(QStringLiteral("pdftotext"),
                              {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                       .out;
    // pdftotext ends each page with a form feed, the last one too. Left in place it would make
    // split() return an extra empty page, and every "Page x of y" check would expect one page too
    // many.
    if (text.endsWith('\f'))
        text.chop(1);
    return text.split('\f');
}

// The heights of the words pdftotext finds on one page, in points.
std::vector<double> wordHeights(const QString& pdf, int page) {
    const QString html =
        runChecked(QStringLiteral("pdftotext"),
                   {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                    QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")})
            .out;
    // Captures only the top and bottom of each word box. With yMin 100.2 and yMax 111.4 the word
    // is 11.2 points tall, as y grows down the page.
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">"));
    std::vector<double> heights;
    for (const QRegularExpressionMatch& m : word.globalMatch(html))
        heights.push_back(m.captured(2).toDouble() - m.captured(1).toDouble());
    return heights;
}

class LongListPdf : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_out.isValid()); }
    // Writes to the same file on every call, so a test must finish reading one export before it
    // asks for the next.
    QString exported(const report::PaperSettings& paper) {
        const QString pdf = m_out.filePath(QStringLiteral("list.pdf"));
        const report::SheetContent content{tests::plainRows(m_rows), phonelist::defaultSheetTitle(),
                                           tests::referenceLastUpdated()};
        EXPECT_EQ(report::exportSheet(m_engine, content, pdf, paper), QString());
        return pdf;
    }

    tests::FreshEnvironment m_environment;
    tests::TemporaryFolder m_temp;
    const workbook::Engine m_engine;
    const std::vector<Row> m_rows = fiveHundredRows();
    QTemporaryDir m_out;
};

TEST_F(LongListPdf, PagesPrintTheWordsAtFullSizeWithTheHeaderAndNumberOnEachPage) {
    const QString pdf = exported({report::Layout::Pages});
    const QStringList pages = pagesOf(pdf);
    // Also makes sure that the second page, read further down, exists.
    ASSERT_GE(pages.size(), 10);
    EXPECT_EQ(pageInfo(pdf).pages, pages.size());
    for (int page = 1; page <= pages.size(); ++page) {
        const QString& text = pages.at(page - 1);
        EXPECT_TRUE(text.contains(QStringLiteral("Last Name")) &&
                    text.contains(QStringLiteral("E-mail")))
            << "no header on page " << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages.size())))
            << "no page number on page " << page;
    }
    EXPECT_TRUE(pages.first().contains(phonelist::defaultSheetTitle()));
    // The title block belongs to the first page only, while the column header is repeated.
    EXPECT_FALSE(pages.at(1).contains(phonelist::defaultSheetTitle()));
    // pdftotext boxes a word of 10-point text about 10 to 12 points tall; on one page that
    // is the same sheet the words were 0.4 points.
    std::vector<double> heights = wordHeights(pdf, 2);
    ASSERT_GT(heights.size(), 100u);
    // Puts the median in the middle without sorting the rest. A median is used so that a few
    // larger title words or tiny marks do not decide the result; the size check above keeps the
    // index valid.
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    EXPECT_GE(heights[heights.size() / 2], 9.5);
}

TEST_F(LongListPdf, FittedColumnsBreakNoNumberOrEmail) {
    const QString text =
        pagesOf(exported({report::Layout::Pages, report::ColumnWidths::Fitted})).join('\n');
    for (const Row& row : m_rows) {
        for (const int field : {4, 5, 6, 7}) {
            const QString value = row[size_t(field)].value_or(QString());
            // Values with a line break of their own span several lines in any layout, so they say
            // nothing about column width. The others must appear unbroken within one line of the
            // text.
            if (!value.isEmpty() && !value.contains('\n')) {
                EXPECT_TRUE(text.contains(value)) << "broken: " << value.toStdString();
            }
        }
    }
}

TEST_F(LongListPdf, DirectoryListsEveryNameUnderTheirLettersInFewerPages) {
    // Counted before the next export overwrites the file.
    const int fullPages = int(pagesOf(exported({report::Layout::Pages})).size());
    const QString pdf = exported({report::Layout::Directory});
    const QStringList pages = pagesOf(pdf);
    EXPECT_LT(pages.size(), fullPages);
    const QString text = pages.join('\n');
    QSet<QString> initials;
    for (const Row& row : m_rows) {
        const QString last = row[0].value_or(QString());
        EXPECT_TRUE(text.contains(last + QStringLiteral(", ") + row[1].value_or(QString())))
            << "missing " << last.toStdString();
        // Decomposing splits an accented letter into base letter and mark, and the second left(1)
        // drops the mark: "Ö" is looked for under "O". A letter such as "Ø" has no such
        // decomposition and keeps its own heading.
        initials.insert(last.left(1).normalized(QString::NormalizationForm_D).left(1).toUpper());
    }
    // A heading is a line of its own letter.
    for (const QString& letter : initials)
        EXPECT_TRUE(text.contains(QRegularExpression(
            QStringLiteral("(^|\\s{3})%1(\\s{3}|$)").arg(QRegularExpression::escape(letter)),
            QRegularExpression::MultilineOption)))
            << "no heading " << letter.toStdString();
    for (int page = 1; page <= pages.size(); ++page)
        EXPECT_TRUE(pages.at(page - 1).contains(
            QStringLiteral("Page %1 of %2").arg(page).arg(pages.size())));
    // Nine-point text: pdftotext boxes its words about 9 to 11 points tall.
    std::vector<double> heights = wordHeights(pdf, 1);
    ASSERT_GT(heights.size(), 100u);
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    EXPECT_GE(heights[heights.size() / 2], 8.5);
}

} // namespace

// LibreOffice, which shares no code with ours, prints the sheet saved as .xlsx and as .ods on
// one landscape A4 page each, drawn as it draws the .xls. The three go through one conversion.
TEST_F(ReferencePdf, LibreOfficeDrawsTheNewerWorkbooksAsTheXls) {
    const QString soffice = qEnvironmentVariable("BRINDLEMARK_SOFFICE");
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is missing; scripts/setup.sh installs libreoffice-calc-nogui";
    const report::BuiltSheet built =
        report::buildSheet(m_engine, referenceContent(phonelist::defaultSheetTitle()));
    QStringList workbooks;
    // Named apart, since each conversion takes its workbook's name.
    for (const char* name : {"list-xls.xls", "list-xlsx.xlsx", "list-ods.ods"}) {
        workbooks << path(QLatin1String(name));
        report::writeWorkbookFile(built.workbook->data(), workbooks.last());
    }
    const QString pdfs = path(QStringLiteral("pdf"));
    QProcess office;
    office.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") +
                                          path(QStringLiteral("profile")),
                                      QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                      QStringLiteral("pdf"), QStringLiteral("--outdir"), pdfs} +
                                  workbooks);
    ASSERT_TRUE(office.waitForFinished(300000)) << office.errorString().toStdString();
    ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();

    std::map<QString, QImage> pages;
    for (const char* name : {"xls", "xlsx", "ods"}) {
        SCOPED_TRACE(name);
        const QString converted = pdfs + QStringLiteral("/list-%1.pdf").arg(QLatin1String(name));
        // An exit code of 0 does not prove that each workbook was converted. Ending the test here
        // also means that the map below holds all three pages.
        ASSERT_TRUE(QFile::exists(converted)) << converted.toStdString();
        const PageInfo info = pageInfo(converted);
        EXPECT_EQ(info.pages, 1);
        EXPECT_NEAR(info.width, kA4LongPoints, 1.0);
        EXPECT_NEAR(info.height, kA4ShortPoints, 1.0);
        pages[QLatin1String(name)] = rasterised(converted, pdfs + QStringLiteral("/") + name);
    }
    // Three blank pages would match each other perfectly, so the .xls page must first differ from
    // white by more than 0.02, twice what the other two may differ from it.
    QImage blank(pages[QStringLiteral("xls")].size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    const double againstBlank = differingShare(pages[QStringLiteral("xls")], blank);
    EXPECT_GT(againstBlank, 0.02) << "the page holds a drawing";
    for (const char* name : {"xlsx", "ods"}) {
        const double share =
            differingShare(pages[QLatin1String(name)], pages[QStringLiteral("xls")]);
        EXPECT_LT(share, 0.01) << name << ": share of differing pixels " << share;
        std::printf("%s against the .xls: differing %.5f (a blank page %.5f)\n", name, share,
                    againstBlank);
    }
}
