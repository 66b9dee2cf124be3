/*
 * Checks that a captured SheetSnapshot draws what the renderer draws from the live workbook,
 * survives its file format, and is laid out only where a view needs it. Each sheet is built
 * through the automation classes, widened to the area its picture covers, and then painted both
 * ways into canvases that are compared pixel by pixel. Further tests cover captures split over
 * threads, the search for visible rows, and files that are cut short or altered, which must either
 * read into something paintable or be refused with a std::runtime_error.
 */
#include "tests/support/PhoneListFixture.h"
#include "tests/support/PhoneListSheets.h"
#include "tests/support/TestEnvironment.h"
#include "tests/workbook/render/FormattedCells.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Border.h"
#include "workbook/automation/Font.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/render/SheetGeometry.h"
#include "workbook/render/SheetPainter.h"
#include "workbook/render/SheetSnapshot.h"
#include "workbook/render/SnapshotFile.h"
#include "workbook/render/SnapshotPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using tests::Row;
using workbook::SheetSnapshot;
using workbook::SnapshotPainter;

const QString kStamp = QStringLiteral("11/22/2014 6:31:33 PM");

// A sheet and the area its picture shows: the used range widened by its run-on, as the
// capture takes it.
struct Sheet {
    std::shared_ptr<workbook::Application> app;
    std::shared_ptr<workbook::Workbook> book;
    workbook::CellRange area;
    // Looked up afresh on each call through the book, so no reference to the sheet is kept here
    // that later changes could leave behind.
    const workbook::WorksheetData& data() const {
        return book->data().sheets.at(size_t(book->data().activeSheet));
    }
};

Sheet finish(std::shared_ptr<workbook::Application> app, std::shared_ptr<workbook::Workbook> book) {
    Sheet s{std::move(app), std::move(book), {}};
    const workbook::CellRange used = s.book->ActiveSheet().UsedRange().area();
    // A text may run past the last used column, so the used range alone would cut it off. The
    // widening reads the finished cells and widths, which is why it comes after all formatting.
    s.area = workbook::runOnArea(s.book->data(), s.data(), used);
    return s;
}

// The telephone list sheet the layout makes of these rows.
Sheet phoneListSheet(const std::vector<Row>& rows) {
    tests::PhoneListSheet laidOut = tests::layOutPhoneListSheet(rows, kStamp);
    return finish(std::move(laidOut.app), std::move(laidOut.book));
}

// Colours, borders of several colours meeting, a wrapped coloured text, a text running on
// into empty neighbours and one stopped by a text, italics and a tall row that cuts its text.
Sheet formattedSheet() {
    auto app = workbook::Application::create();
    auto book = app->Workbooks().Add(1);
    tests::formatSampleCells(*app);
    // Index 3 is red; these right edges meet the sample cells' own borders and add another colour
    // at the crossings.
    app->Range("B3:D5").Borders(workbook::kEdgeRight).SetColorIndex(3);
    app->Range("C7").SetFormulaR1C1("Ünïcödé — ΑΒΓ кириллица 😀 over the edge");
    app->Range("C7").Font().SetItalic(true);
    app->Range("B8").SetFormulaR1C1("line one\nline two\nline three\nline four");
    app->Range("B8").SetWrapText(true);
    // 20 points are 27 pixels, too little for four lines, so the text must be cut at the row's
    // edges.
    app->Rows("8:8").SetRowHeight(20);
    return finish(app, book);
}

struct SheetCase {
    const char* name;
    // A function and not a finished sheet, so the workbook is built inside the test, after the
    // fixture has set up its environment, and not while the program's static data is initialised.
    std::function<Sheet()> make;
};

// GoogleTest finds this by its argument's namespace and prints the name in messages in place of
// the object's raw bytes.
void PrintTo(const SheetCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Row> referenceRows() {
    std::vector<Row> rows = tests::realisticRows();
    rows.resize(30);
    return rows;
}

// Three ordinary rows with the long text put in second place, four in all, so the tall row has
// neighbours above and below it.
std::vector<Row> tallRows() {
    std::vector<Row> rows = referenceRows();
    rows.resize(3);
    rows.insert(rows.begin() + 1, tests::longTextRow(4000));
    return rows;
}

std::vector<Row> multiLineRows() {
    std::vector<Row> rows;
    // Only the rows are needed here; the expected heights that come with them are left aside.
    for (const auto& [row, height] : tests::lineCountRows())
        rows.push_back(row);
    return rows;
}

const SheetCase kSheets[] = {
    {"Reference30", [] { return phoneListSheet(referenceRows()); }},
    {"ReferenceAndAwkward", [] { return phoneListSheet(tests::realisticRows()); }},
    {"RowAtTheTallest", [] { return phoneListSheet(tallRows()); }},
    {"MultiLine", [] { return phoneListSheet(multiLineRows()); }},
    {"NoRows", [] { return phoneListSheet({}); }},
    {"Formatted", formattedSheet},
};

QImage canvas(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Black shows where one way of painting leaves a spot untouched and the other does not.
    image.fill(Qt::black);
    return image;
}

// Pixels whose colours differ by more than the smoothing of tiny texts placed a fraction of a
// pixel apart (under 16 levels a channel).
int differingPixels(const QImage& a, const QImage& b, QRect area = QRect()) {
    if (area.isNull())
        area = a.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            count += qAbs(qRed(p) - qRed(q)) >= 16 || qAbs(qGreen(p) - qGreen(q)) >= 16 ||
                     qAbs(qBlue(p) - qBlue(q)) >= 16;
        }
    }
    return count;
}

int nonWhitePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    return count;
}

// How a viewer shows the picture: zoomed, moved, and clipped to its viewport.
struct View {
    qreal zoom;
    QPointF offset;
    QRect viewport;
    // A sheet point is scaled first and then moved, so the offset is in pixels of the viewport: at
    // zoom 0.5 and offset -40, sheet y 100 appears at 10.
    QTransform transform() const {
        return QTransform::fromTranslate(offset.x(), offset.y()).scale(zoom, zoom);
    }
};

QImage shownBySnapshot(const SnapshotPainter& painter, const View& view) {
    // The extra 40 pixels leave a margin beyond the viewport, where stray drawing can be noticed.
    QImage image = canvas(view.viewport.size() + QSize(40, 40));
    QPainter p(&image);
    // The clip is set before the transform, so it is taken in image pixels. Set afterwards, it
    // would be scaled and moved along with the sheet.
    p.setClipRect(view.viewport);
    p.setTransform(view.transform());
    // The painter is told the visible part in sheet coordinates, hence the inverse transform: at
    // zoom 2.5 and offset -1100, -300 the viewport's corner at 0, 0 is sheet point 440, 120.
    painter.paint(p, view.transform().inverted().mapRect(QRectF(view.viewport)));
    return image;
}

// The renderer painting the whole area under the view's transform, with no clip of the
// viewport: it sets clips of its own, which would replace it.
QImage shownByRenderer(const Sheet& s, const View& view) {
    QImage image = canvas(view.viewport.size() + QSize(40, 40));
    QPainter p(&image);
    p.setTransform(view.transform());
    workbook::paintRange(p, s.book->data(), s.data(), s.area);
    return image;
}

// The whole area as the renderer paints it, and as the snapshot paints it.
QImage wholeByRenderer(const Sheet& s, const QSize& size) {
    QImage image = canvas(size);
    QPainter p(&image);
    workbook::paintRange(p, s.book->data(), s.data(), s.area);
    return image;
}

QImage wholeBySnapshot(const std::shared_ptr<SheetSnapshot>& snapshot) {
    QImage image = canvas(snapshot->size());
    QPainter p(&image);
    SnapshotPainter(snapshot).paint(p);
    return image;
}

class SnapshotOfSheet : public ::testing::TestWithParam<SheetCase> {
protected:
    // As a member it is set up before the test body runs and lasts until after it, so it covers
    // the building of the sheet too.
    tests::FreshEnvironment m_environment;
};

TEST_P(SnapshotOfSheet, DrawsThePixelsTheRendererDraws) {
    const Sheet s = GetParam().make();
    const auto snapshot =
        std::make_shared<SheetSnapshot>(SheetSnapshot::capture(s.book->data(), s.data(), s.area));
    // Checked first, and ending the test on failure, because the comparison below walks both
    // images by one size.
    ASSERT_EQ(snapshot->size(), workbook::rangePixelSize(s.data(), s.area));
    const QImage expected = wholeByRenderer(s, snapshot->size());
    EXPECT_EQ(differingPixels(expected, wholeBySnapshot(snapshot)), 0);
    // Two blank white pages would agree as well, so something besides white is required.
    EXPECT_GT(nonWhitePixels(expected), 0);
}

TEST_P(SnapshotOfSheet, ShowsWhatTheRendererPaintsAtEveryView) {
    const Sheet s = GetParam().make();
    // One painter serves all the views in turn, so whatever it keeps from one zoom must still draw
    // correctly at the next.
    const SnapshotPainter painter(
        std::make_shared<SheetSnapshot>(SheetSnapshot::capture(s.book->data(), s.data(), s.area)));
    for (const View& view :
         {View{1, {0, 0}, QRect(0, 0, 620, 493)}, View{1, {-37, -61}, QRect(20, 20, 300, 200)},
          View{0.25, {1, 1}, QRect(0, 0, 620, 493)}, View{0.5, {0, -40}, QRect(0, 0, 620, 493)},
          View{1.75, {-500, -90}, QRect(0, 0, 620, 493)},
          View{2.5, {-1100, -300}, QRect(0, 0, 620, 493)},
          View{3.75, {-2300, 0}, QRect(10, 10, 400, 300)}}) {
        SCOPED_TRACE(QStringLiteral("zoom %1 at %2, %3")
                         .arg(view.zoom)
                         .arg(view.offset.x())
                         .arg(view.offset.y())
                         .toStdString());
        const QImage expected = shownByRenderer(s, view);
        const QImage actual = shownBySnapshot(painter, view);
        // Only the viewport is compared, since the renderer's image is not clipped to it and goes
        // on into the margin.
        EXPECT_EQ(differingPixels(expected, actual, view.viewport), 0);
        // Nothing is drawn outside the viewport.
        const QImage blank = canvas(actual.size());
        // The count over the whole image includes the viewport's, so the two are equal only if the
        // margin is still as the canvas was.
        EXPECT_EQ(differingPixels(actual, blank), differingPixels(actual, blank, view.viewport));
    }
}

TEST_P(SnapshotOfSheet, ReadsBackFromItsFileAsItWasWritten) {
    const Sheet s = GetParam().make();
    const SheetSnapshot snapshot = SheetSnapshot::capture(s.book->data(), s.data(), s.area);
    const QByteArray file = workbook::writeSnapshot(snapshot);
    EXPECT_EQ(workbook::readSnapshot(file), snapshot);
    // Writing again must give the same bytes, which also catches differences that the comparison
    // of snapshots might not consider.
    EXPECT_EQ(workbook::writeSnapshot(workbook::readSnapshot(file)), file);
}

// The name becomes part of the test's name, so each case needs its own, made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Sheets, SnapshotOfSheet, ::testing::ValuesIn(kSheets),
                         [](const auto& info) { return std::string(info.param.name); });

class Snapshot : public ::testing::Test {
protected:
    tests::FreshEnvironment m_environment;
};

std::vector<Row> manyRows(int count) {
    const std::vector<Row> reference = tests::realisticRows();
    std::vector<Row> rows;
    // Goes round the reference rows as often as needed, so long lists keep their mixture of row
    // heights.
    for (int i = 0; i < count; ++i)
        rows.push_back(reference[size_t(i) % reference.size()]);
    return rows;
}

TEST_F(Snapshot, IsTheSameWhateverTheThreadsItIsSplitOver) {
    const Sheet s = phoneListSheet(manyRows(1500));
    // The last argument is the number of threads; the result on one thread is the measure for the
    // others, down to the order of the contents that equality compares.
    const SheetSnapshot alone = SheetSnapshot::capture(s.book->data(), s.data(), s.area, 1);
    for (int threads : {2, 3, 8})
        EXPECT_EQ(SheetSnapshot::capture(s.book->data(), s.data(), s.area, threads), alone)
            << threads << " threads";
    // The layout puts four rows of its own around the list, hence 1504 here and 804 for the 800
    // rows below.
    EXPECT_EQ(alone.rowCount(), 1504);
}

// A list this long is built in bands of a few hundred rows, joined as they come: the whole
// shows no seam where they meet.
TEST_F(Snapshot, JoinsItsBandsWithoutASeam) {
    const Sheet s = phoneListSheet(manyRows(800));
    const auto snapshot = std::make_shared<SheetSnapshot>(
        SheetSnapshot::capture(s.book->data(), s.data(), s.area, 2));
    EXPECT_EQ(differingPixels(wholeByRenderer(s, snapshot->size()), wholeBySnapshot(snapshot)), 0);
    EXPECT_EQ(snapshot->rowCount(), 804);
}

TEST_F(Snapshot, TakesInTheStampRunningOnPastTheLastColumn) {
    const Sheet s = phoneListSheet(referenceRows());
    const workbook::CellRange used = s.book->ActiveSheet().UsedRange().area();
    // Without a column added beyond the used range, the checks below would have nothing to look
    // at.
    ASSERT_GT(s.area.last.column, used.last.column);
    const SheetSnapshot snapshot = SheetSnapshot::capture(s.book->data(), s.data(), s.area);
    const int usedWidth = workbook::rangePixelSize(s.data(), used).width();
    int stamps = 0;
    for (const SheetSnapshot::Text& text : snapshot.texts()) {
        if (snapshot.lineText(text.firstLine) != kStamp)
            continue;
        ++stamps;
        // A null clip means the text is not confined to its cell, which is what lets it run on
        // into the added columns.
        EXPECT_TRUE(text.clip.isNull());
        EXPECT_GT(text.bounds.right(), usedWidth);
    }
    EXPECT_EQ(stamps, 1);

    // Painted, the stamp in I2 is the only ink right of column I in the first two rows, and it
    // reaches as far as its text.
    auto shared = std::make_shared<const SheetSnapshot>(snapshot);
    QImage image(shared->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    SnapshotPainter(shared).paint(painter);
    painter.end();
    const int bottom = workbook::rowPixels(s.data(), 0) + workbook::rowPixels(s.data(), 1);
    int inkRight = -1;
    for (int y = 0; y < bottom; ++y) {
        // Starting at the used width skips all ink of the list's own columns; inkRight stays at -1
        // if nothing dark lies beyond.
        for (int x = usedWidth; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                inkRight = std::max(inkRight, x);
        }
    }
    EXPECT_GT(inkRight, usedWidth + 2);
}

TEST_F(Snapshot, FindsTheRowsAViewShows) {
    const Sheet s = formattedSheet();
    const SheetSnapshot snapshot = SheetSnapshot::capture(s.book->data(), s.data(), s.area);
    const std::vector<int>& edges = snapshot.rowEdges();
    EXPECT_EQ(snapshot.rowsBetween(0, 0), std::pair(0, 0));
    // A row's edge is its first pixel and belongs to it, and both ends of the result are included.
    // The last pixel before edges[3] is therefore still row 2, while edges[4] in the next check
    // already counts as row 4.
    EXPECT_EQ(snapshot.rowsBetween(edges[2], edges[3] - 1), std::pair(2, 2));
    EXPECT_EQ(snapshot.rowsBetween(edges[1] - 0.5, edges[4]), std::pair(0, 4));
    // Positions outside the sheet are brought back to the first and last row.
    EXPECT_EQ(snapshot.rowsBetween(-100, 1e9), std::pair(0, snapshot.rowCount() - 1));
}

TEST_F(Snapshot, LaysOutOnlyTheLinesAViewShowsAndOnlyOnce) {
    const Sheet s = phoneListSheet(manyRows(3000));
    const SnapshotPainter painter(
        std::make_shared<SheetSnapshot>(SheetSnapshot::capture(s.book->data(), s.data(), s.area)));
    const int lines = int(painter.snapshot().lines().size());
    // The list has to be far longer than a view, or the limit of 400 below would say little.
    ASSERT_GT(lines, 20000);
    const View middle{1, {0, -20000}, QRect(0, 0, 620, 493)};
    shownBySnapshot(painter, middle);
    // The count belongs to the painter and grows with each line it lays out, so the same painter
    // must be used throughout for the later comparisons to mean anything.
    const int shown = painter.laidOutLines();
    EXPECT_GT(shown, 20);
    EXPECT_LT(shown, 400);
    shownBySnapshot(painter, middle);
    EXPECT_EQ(painter.laidOutLines(), shown);
    // The same part at a zoom needs no new layout either.
    shownBySnapshot(painter, View{2, {0, -40000}, QRect(0, 0, 310, 246)});
    EXPECT_EQ(painter.laidOutLines(), shown);
}

// A small sheet's file, damaged in every way below: cut short at each length, one byte
// changed at each place, and counts or sizes beyond what the rest of the file holds.
class DamagedSnapshotFile : public Snapshot {
protected:
    void SetUp() override {
        const Sheet s = formattedSheet();
        m_file = workbook::writeSnapshot(SheetSnapshot::capture(s.book->data(), s.data(), s.area));
    }
    // Reads the file, or refuses it with an error; painting what it reads must not fail.
    static bool readsOrRefuses(const QByteArray& file) {
        // Only std::runtime_error counts as a refusal; an exception of another type leaves this
        // function and fails the test.
        try {
            const auto snapshot = std::make_shared<SheetSnapshot>(workbook::readSnapshot(file));
            QImage image(200, 150, QImage::Format_ARGB32_Premultiplied);
            QPainter p(&image);
            SnapshotPainter(snapshot).paint(p, QRectF(0, 0, 200, 150));
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    }
    QByteArray m_file;
};

TEST_F(DamagedSnapshotFile, CutShortIsRefused) {
    for (qsizetype length = 0; length < m_file.size(); ++length)
        EXPECT_FALSE(readsOrRefuses(m_file.left(length))) << "cut at " << length;
    // The uncut file must read, which shows that the refusals above come from the cut and not from
    // the file itself.
    EXPECT_TRUE(readsOrRefuses(m_file));
}

TEST_F(DamagedSnapshotFile, AnyByteChangedReadsOrIsRefused) {
    int refused = 0;
    for (qsizetype at = 0; at < m_file.size(); ++at) {
        // The masks flip the lowest bit, the highest bit and all bits of the byte, giving small
        // and large changes to whatever value it belongs to.
        for (char change : {char(0x01), char(0x80), char(0xFF)}) {
            QByteArray file = m_file;
            file[at] = char(file[at] ^ change);
            // Either outcome is accepted for a single change, as an altered colour or letter can
            // still be a valid file. What matters is that reading and painting end in one of the
            // two ways.
            refused += readsOrRefuses(file) ? 0 : 1;
        }
    }
    EXPECT_GT(refused, 0);
}

TEST_F(DamagedSnapshotFile, HostileHeadersAreRefused) {
    // Replaces as many bytes as it is given, so the file keeps its length and a refusal is due to
    // the value, not to a shift of what follows.
    const auto patched = [&](qsizetype at, QByteArray bytes) {
        QByteArray file = m_file;
        file.replace(at, bytes.size(), bytes);
        return file;
    };
    const QByteArray huge("\xFF\xFF\xFF\xF0", 4);
    EXPECT_FALSE(readsOrRefuses(patched(0, "BMSX")));                            // not ours
    // The header holds four bytes of signature, two of version and then four for the columns, high
    // byte first. Lengths are passed explicitly because these strings contain zero bytes, at which
    // a plain conversion would stop.
    EXPECT_FALSE(readsOrRefuses(patched(4, QByteArray("\x00\x02", 2))));         // newer version
    EXPECT_FALSE(readsOrRefuses(patched(6, huge)));                              // columns
    EXPECT_FALSE(readsOrRefuses(patched(6, QByteArray("\x00\x00\x01\x01", 4)))); // 257 columns
    EXPECT_FALSE(readsOrRefuses(m_file + QByteArray(1, '\0')));                  // trailing bytes
    // Here the file ends right after the huge count, so nothing is left to back it up.
    EXPECT_FALSE(readsOrRefuses(QByteArray("BMSS\x00\x01", 6) + huge));          // a huge count
}

// A default snapshot has no rows or columns, and its file must still be a complete one that reads
// back as equal.
TEST_F(Snapshot, AnEmptyAreaWritesAndReadsBack) {
    const SheetSnapshot empty;
    EXPECT_EQ(empty.size(), QSize(0, 0));
    EXPECT_EQ(workbook::readSnapshot(workbook::writeSnapshot(empty)), empty);
}

} // namespace
