/*
 * Paints a small formatted sheet into an image and checks single pixels or counts coloured ones.
 * The fixture formats the cells through the automation classes, then render() reads the resulting
 * workbook data and hands it to paintRange. SheetGeometry supplies the cell rectangles, so the
 * checks follow the sheet's layout. Two tests also go through a SheetSnapshot and its
 * SnapshotPainter, the second way of drawing the same cells.
 */
#include "tests/workbook/render/FormattedCells.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Font.h"
#include "workbook/automation/Workbook.h"
#include "workbook/render/SheetGeometry.h"
#include "workbook/render/SheetPainter.h"
#include "workbook/render/SheetSnapshot.h"
#include "workbook/render/SnapshotPainter.h"
#include "workbook/render/TextLayout.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The limits leave room for smoothed glyph edges, which blend the text colour with the white
// behind it. The sheet's dark blue fill, with blue at 102, does not count as blue text either.
bool isRed(QRgb p) {
    return qRed(p) > 200 && qGreen(p) < 140 && qBlue(p) < 140;
}
bool isBlue(QRgb p) {
    return qBlue(p) > 200 && qRed(p) < 140 && qGreen(p) < 140;
}

// Counts the pixels of rect that pass test.
int count(const QImage& image, const QRect& rect, bool (*test)(QRgb)) {
    int found = 0;
    // Clipping to the image lets callers pass generous rectangles, such as 500 pixels wide,
    // without reading pixels that do not exist.
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            found += test(image.pixel(x, y)) ? 1 : 0;
    }
    return found;
}

class RenderPainter : public ::testing::Test {
protected:
    RenderPainter() {
        tests::formatSampleCells(*app);
        // Row 4 is fitted after the formatting, as its height depends on the wrapped text and its
        // font.
        app->Rows("4:4").AutoFit();
    }

    const workbook::WorksheetData& data() const { return book->data().sheets[0]; }

    QImage render() const {
        QImage image(workbook::rangePixelSize(data(), area), QImage::Format_RGB32);
        // paintRange must cover the whole area itself; black shows any spot it leaves unpainted,
        // where white would hide it.
        image.fill(Qt::black);
        QPainter painter(&image);
        workbook::paintRange(painter, book->data(), data(), area);
        return image;
    }

    QRect cell(int row, int column) const {
        return workbook::SheetGeometry(data(), area).cellRect(row, column);
    }

    // The order of these members matters: book is made from app, and both exist before the
    // constructor body formats the sheet.
    std::shared_ptr<workbook::Application> app = workbook::Application::create();
    std::shared_ptr<workbook::Workbook> book = app->Workbooks().Add(1);
    workbook::CellRange area{{0, 0}, {6, 4}}; // A1:E7
};

TEST_F(RenderPainter, FillsColourTheInsideOfTheirCells) {
    const QImage image = render();
    EXPECT_EQ(image.pixel(cell(1, 1).center()), qRgb(255, 255, 204));
    EXPECT_EQ(image.pixel(cell(1, 2).center()), qRgb(255, 255, 204));
    EXPECT_EQ(image.pixel(cell(2, 1).center()), qRgb(0, 51, 102));
    // C3 and A1 have no fill, so they must come out white over the black canvas.
    EXPECT_EQ(image.pixel(cell(2, 2).center()), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(cell(0, 0).center()), qRgb(255, 255, 255));
}

TEST_F(RenderPainter, BordersAreThinLinesOnTheCellEdgesInTheirColours) {
    const QImage image = render();
    const QRect b2 = cell(1, 1);
    const QRect c2 = cell(1, 2);
    // Bottom edge grey along both cells, on the row's last pixel row.
    for (int x : {b2.left() + 3, b2.center().x(), c2.center().x()})
        EXPECT_EQ(image.pixel(x, b2.bottom()), qRgb(192, 192, 192)) << x;
    // One pixel above the edge the fill shows again, so the line is one pixel thick.
    EXPECT_EQ(image.pixel(b2.center().x(), b2.bottom() - 1), qRgb(255, 255, 204));
    // Automatic left edge black, on the last pixel column of column A, for rows 2 and 3.
    EXPECT_EQ(image.pixel(b2.left() - 1, b2.center().y()), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(b2.left() - 1, cell(2, 1).center().y()), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(b2.left() - 2, b2.center().y()), qRgb(255, 255, 255));
    // The white inside edge between B2 and C2; no line right of C2.
    EXPECT_EQ(image.pixel(b2.right(), b2.center().y()), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(c2.right(), c2.center().y()), qRgb(255, 255, 204));
    // No gridlines where no border was set.
    EXPECT_EQ(image.pixel(cell(4, 3).right(), cell(4, 3).center().y()), qRgb(255, 255, 255));
}

TEST_F(RenderPainter, WrappedTextIsDrawnLineByLineInsideItsCell) {
    const QImage image = render();
    const QRect b4 = cell(3, 1);
    const workbook::Cell& text = data().cells.at(3).at(1);
    // The cell stores only an index into the workbook's formats. Measuring with that font makes
    // the lines computed here the ones the painter should draw.
    const workbook::TextMetrics metrics{book->data().formats.at(text.format).font};
    const QStringList lines =
        workbook::layoutLines(text.text, metrics, true, workbook::wrapWidth(b4.width()));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(b4.height(), metrics.linesHeight(lines.size()));
    const int lineHeight = int(metrics.lineHeight());
    // The text rests on the bottom of the cell, one pixel above its last row, so the top is found
    // by counting line heights upwards.
    const int textTop = b4.bottom() - 1 - int(lines.size()) * int(metrics.lineHeight());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each band is cut by 2 pixels above and below, so ink of the line before or after cannot
        // make an empty line pass.
        const QRect band(b4.left(), textTop + int(i) * lineHeight + 2, b4.width(), lineHeight - 4);
        EXPECT_GT(count(image, band, isRed), 5) << "line " << i;
    }
    EXPECT_EQ(count(image, QRect(0, 0, image.width(), b4.top()), isRed), 0);
    EXPECT_EQ(count(image, QRect(b4.right() + 1, b4.top(), 500, b4.height()), isRed), 0);
    EXPECT_EQ(count(image, QRect(0, b4.bottom() + 1, image.width(), 500), isRed), 0);
}

TEST_F(RenderPainter, UnwrappedTextRunsOnUntilANeighbourHoldsText) {
    const QImage image = render();
    const QRect b6 = cell(5, 1);
    const QRect c6 = cell(5, 2);
    const QRect d6 = cell(5, 3);
    EXPECT_GT(count(image, b6, isBlue), 10);
    EXPECT_GT(count(image, c6, isBlue), 10);
    // D6 holds a text, so the blue must stop at its left edge; the strip covers the full height
    // and everything to the right.
    EXPECT_EQ(count(image, QRect(d6.left(), 0, 500, image.height()), isBlue), 0);
    EXPECT_EQ(count(image, QRect(0, 0, image.width(), b6.top()), isBlue), 0);
}

TEST_F(RenderPainter, TheSnapshotDrawsTheSame) {
    const auto snapshot = std::make_shared<const workbook::SheetSnapshot>(
        workbook::SheetSnapshot::capture(book->data(), data(), area));
    EXPECT_EQ(snapshot->size(), workbook::rangePixelSize(data(), area));
    QImage played(snapshot->size(), QImage::Format_RGB32);
    played.fill(Qt::black);
    QPainter painter(&played);
    workbook::SnapshotPainter(snapshot).paint(painter);
    // The painter has to finish before the image's pixels are read.
    painter.end();
    const QImage direct = render();
    for (const QPoint p :
         {cell(1, 1).center(), QPoint(cell(1, 1).left() - 1, cell(1, 1).center().y()),
          QPoint(cell(1, 1).center().x(), cell(1, 1).bottom()), cell(2, 1).center()})
        EXPECT_EQ(played.pixel(p), direct.pixel(p));
    // Equal counts of red pixels compare the wrapped text as a whole, where single points could
    // miss the glyphs.
    EXPECT_EQ(count(played, cell(3, 1), isRed), count(direct, cell(3, 1), isRed));
}

TEST_F(RenderPainter, APictureShowsAStampWiderThanTheLastColumnWhole) {
    const QString stamp = QStringLiteral("11/22/2014 6:31:33 PM and then some");
    app->Range("E1").SetFormulaR1C1(stamp);
    app->Range("E1").Font().SetColorIndex(5);
    const QRect e1 = cell(0, 4);
    const workbook::TextMetrics metrics{
        book->data().formats.at(data().cells.at(0).at(4).format).font};
    // Where the text should end when drawn from the left edge of E1 with nothing cutting it.
    const int textRight = e1.left() + workbook::kCellTextPadding + int(metrics.width(stamp));
    // Guards the test itself: a stamp that fitted into E1 would prove nothing about the wider
    // picture.
    ASSERT_GT(textRight, e1.right() + 20);

    // CopySnapshot is asked for A1:E7 only, yet its picture must be wide enough for the text
    // running out of E1.
    const auto snapshot =
        std::make_shared<const workbook::SheetSnapshot>(app->Range("A1:E7").CopySnapshot());
    EXPECT_GT(snapshot->size().width() - 1, textRight);
    QImage played(snapshot->size(), QImage::Format_RGB32);
    played.fill(Qt::black);
    QPainter painter(&played);
    workbook::SnapshotPainter(snapshot).paint(painter);
    painter.end();
    int inkRight = -1;
    for (int y = e1.top(); y <= e1.bottom(); ++y) {
        for (int x = 0; x < played.width(); ++x) {
            if (isBlue(played.pixel(x, y)))
                inkRight = std::max(inkRight, x);
        }
    }
    // The last glyph's ink may end a little before its advance width does, hence 4 pixels of room
    // on the left and only 1 on the right.
    EXPECT_GE(inkRight, textRight - 4);
    EXPECT_LE(inkRight, textRight + 1);
    // The columns taken in are the sheet's own: white, with no lines of their own.
    EXPECT_EQ(played.pixel(played.width() - 1, cell(3, 1).center().y()), qRgb(255, 255, 255));
}

// B2's left edge normally lies on the last pixel column of A, which is outside this area. It is
// drawn on the area's first column instead, so the edge is not lost.
TEST_F(RenderPainter, AnAreaStartingInsideTheSheetIsDrawnFromItsOwnCorner) {
    const workbook::CellRange inner{{1, 1}, {2, 2}};
    QImage image(workbook::rangePixelSize(data(), inner), QImage::Format_RGB32);
    QPainter painter(&image);
    workbook::paintRange(painter, book->data(), data(), inner);
    painter.end();
    // Two columns of width 10, 75 pixels each, and two default rows of 17 pixels. Pixel row 16
    // below is therefore the last one of row 2, where its bottom edge runs.
    EXPECT_EQ(image.size(), QSize(75 * 2, 17 * 2));
    EXPECT_EQ(image.pixel(0, 5), qRgb(0, 0, 0)); // B2's left edge on the area's first column
    EXPECT_EQ(image.pixel(10, 5), qRgb(255, 255, 204));
    EXPECT_EQ(image.pixel(10, 16), qRgb(192, 192, 192));
}

} // namespace
