/*
 * Checks that drawing only the recorded steps near a visible area gives the same pixels as playing
 * the whole recording. A QPicture is replayed in full on one canvas and drawn through
 * CulledPicture on a second one, with the clip mapped back into the recording's coordinates, and
 * the two are compared inside that clip. Further tests count the steps kept and reached. The last
 * one takes its recording from the report generator, which needs its table and the TEMP variable
 * set before it runs.
 */
#include "ui/CulledPicture.h"

#include "core/Services.h"
#include "phonelist/PhoneListStore.h"
#include "phonelist/PhoneListTable.h"
#include "report/PhoneListReport.h"
#include "report/WindowPorts.h"
#include "report/WorkbookNameDraw.h"
#include "tests/support/ScriptedDialogs.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPicture>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Something of everything a sheet picture holds, and a little more: fills, borders, texts in
// several fonts, wrapped and clipped texts, shapes under a transform, an image.
QPicture samplePicture() {
    QPicture picture;
    QPainter p(&picture);
    p.fillRect(QRect(0, 0, 600, 450), Qt::white);
    p.fillRect(QRect(10, 60, 580, 30), QColor(255, 255, 204));
    p.setPen(QColor(192, 192, 192));
    for (int x = 10; x < 590; x += 116)
        for (int y = 60; y < 300; y += 30)
            p.drawRect(x, y, 116, 30);
    QFont title(QStringLiteral("Arial"));
    title.setPointSize(16);
    p.setFont(title);
    p.setPen(QColor(0, 51, 102));
    p.drawText(QPointF(12, 40), QStringLiteral("Our Organization's Telephone List"));
    QFont cell(QStringLiteral("Arial"));
    cell.setPointSize(8);
    p.setFont(cell);
    p.setPen(Qt::black);
    p.drawText(QRectF(126, 90, 116, 60), Qt::TextWordWrap | Qt::AlignBottom,
               QStringLiteral("83490 Saint Bartholomew's Churchyard Lane, Apt 8C, Ann Arbor"));
    QFont underlined = cell;
    underlined.setUnderline(true);
    underlined.setBold(true);
    p.setFont(underlined);
    p.drawText(QPointF(12, 110), QStringLiteral("Underwood"));
    p.setFont(cell);
    p.save();
    p.setClipRect(QRect(358, 120, 60, 30));
    p.drawText(QPointF(360, 140), QStringLiteral("A text that runs on and is cut"));
    p.restore();
    p.drawText(QPointF(360, 170), QStringLiteral("(614) 414-1537"));
    p.save();
    // Points are scaled first and then moved: the ellipse's corner (40, 30) lands on (120, 365). A
    // step's reach therefore depends on the transform in force when it was recorded.
    p.translate(60, 320);
    p.scale(1.5, 1.5);
    p.setBrush(QColor(200, 40, 40));
    p.drawEllipse(QRectF(0, 0, 40, 30));
    p.drawPolygon(QPolygonF({QPointF(60, 0), QPointF(100, 20), QPointF(70, 40)}));
    p.setPen(QPen(Qt::blue, 3));
    p.drawLine(QLineF(110, 0, 160, 50));
    p.restore();
    QImage image(40, 40, QImage::Format_ARGB32);
    QPainter ip(&image);
    QLinearGradient gradient(0, 0, 40, 40);
    gradient.setColorAt(0, Qt::green);
    gradient.setColorAt(1, Qt::magenta);
    ip.fillRect(image.rect(), gradient);
    ip.end();
    p.drawImage(QRectF(500, 350, 40, 40), image);
    p.end();
    // Set after the recording has ended, this replaces the rectangle Qt worked out from the
    // drawing with the full sheet.
    picture.setBoundingRect(QRect(0, 0, 600, 450));
    return picture;
}

QImage canvas() {
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The transform leads from recording coordinates to canvas pixels, while the clip is in canvas
// pixels already and lies within the 400 by 300 canvas.
struct View {
    QTransform transform;
    QRect clip;
};

// Played without a clip of its own: a recording that sets and restores clips of its own may
// replace the player's clip.
QImage playedWhole(const QPicture& picture, const View& view) {
    QImage image = canvas();
    QPainter p(&image);
    p.setTransform(view.transform);
    p.drawPicture(0, 0, picture);
    return image;
}

QImage drawnInPart(const CulledPicture& steps, const View& view) {
    QImage image = canvas();
    QPainter p(&image);
    // The clip comes before the transform, since QPainter reads clip rectangles in the coordinates
    // in force at that moment and this one is in pixels.
    p.setClipRect(view.clip);
    p.setTransform(view.transform);
    // The visible part is passed in recording coordinates: at zoom 2 moved by (-100, -50), the
    // clip of 400 by 300 becomes 200 by 150 from (50, 25).
    steps.paint(p, view.transform.inverted().mapRect(QRectF(view.clip)));
    return image;
}

// Pixels whose colours differ by more than the smoothing of tiny texts placed a fraction of a
// pixel apart (under 16 levels a channel).
int differingPixels(const QImage& a, const QImage& b, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // A pixel counts once however many channels differ: 255 against 240 passes, 255
            // against 239 counts.
            count += qAbs(p.red() - q.red()) >= 16 || qAbs(p.green() - q.green()) >= 16 ||
                     qAbs(p.blue() - q.blue()) >= 16;
        }
    }
    return count;
}

QTransform zoomAt(qreal zoom, qreal left, qreal top) {
    return QTransform::fromTranslate(left, top).scale(zoom, zoom);
}

} // namespace

class CulledPictureViews : public ::testing::TestWithParam<View> {};

TEST_P(CulledPictureViews, DrawsWhatPlayingTheWholeRecordingDraws) {
    const QPicture picture = samplePicture();
    const CulledPicture steps(picture);
    const View view = GetParam();
    const QImage expected = playedWhole(picture, view);
    const QImage actual = drawnInPart(steps, view);
    EXPECT_EQ(differingPixels(expected, actual, view.clip), 0);
    // Nothing is drawn outside the painter's clip.
    const QImage blank = canvas();
    // Equal counts over the whole canvas and over the clip mean that no pixel outside the clip has
    // noticeably changed from white.
    EXPECT_EQ(differingPixels(actual, blank, blank.rect()),
              differingPixels(actual, blank, view.clip));
    // The view shows something, so the comparison is not between two blank images.
    EXPECT_NE(differingPixels(expected, blank, view.clip), 0);
}

// The quarter zoom shows the whole 600 by 450 sheet in about 150 by 113 pixels; the last view
// shows (360, 280) to (520, 400), where the image starting at x 500 is cut by the edge.
INSTANTIATE_TEST_SUITE_P(Zooms, CulledPictureViews,
                         ::testing::Values(View{QTransform(), QRect(0, 0, 400, 300)},
                                           View{zoomAt(1, 0, 0), QRect(50, 40, 200, 150)},
                                           View{zoomAt(0.25, 1, 1), QRect(0, 0, 400, 300)},
                                           View{zoomAt(2, -100, -50), QRect(0, 0, 400, 300)},
                                           View{zoomAt(3.75, -700, -300), QRect(0, 0, 400, 300)},
                                           View{zoomAt(1.25, -300, -120), QRect(20, 20, 300, 200)},
                                           View{zoomAt(2.5, -900, -700), QRect(0, 0, 400, 300)}));

TEST(CulledPicture, OnlyTheStepsNearTheVisiblePartAreDrawn) {
    QPicture picture;
    QPainter p(&picture);
    for (int row = 0; row < 500; ++row) {
        p.drawRect(0, row * 20, 100, 20);
        p.drawText(QPointF(2, row * 20 + 15), QStringLiteral("row %1").arg(row));
    }
    p.end();
    const CulledPicture steps(picture);
    EXPECT_EQ(steps.stepCount(), 1000);
    // Rows 10 to 14 and the borders shared with their neighbours.
    const int reaching = steps.stepsReaching(QRectF(0, 200, 100, 100));
    // Five rows of two steps give the lower limit; the upper one leaves room for neighbours whose
    // borders lie on y 200 and y 300.
    EXPECT_GE(reaching, 10);
    EXPECT_LE(reaching, 16);
    EXPECT_EQ(steps.stepsReaching(QRectF(200, 0, 100, 100)), 0);
}

TEST(CulledPicture, StepsCutAwayByTheirClipAreNotKept) {
    QPicture picture;
    QPainter p(&picture);
    p.setClipRect(QRect(0, 0, 50, 50));
    p.fillRect(QRect(100, 100, 20, 20), Qt::red);
    p.fillRect(QRect(10, 10, 20, 20), Qt::red);
    p.end();
    // Only the second fill meets the clip of 50 by 50; the first starts at 100, and the clip
    // itself does not count as a step.
    EXPECT_EQ(CulledPicture(picture).stepCount(), 1);
}

TEST(CulledPicture, NoRecordingDrawsNothing) {
    // Braces are needed here: with parentheses the line would declare a function instead of a
    // variable.
    const CulledPicture steps{QPicture()};
    EXPECT_EQ(steps.stepCount(), 0);
    QImage image = canvas();
    QPainter p(&image);
    steps.paint(p, QRectF(0, 0, 400, 300));
    p.end();
    EXPECT_EQ(differingPixels(image, canvas(), image.rect()), 0);
}

namespace {

// The preview picture of a generated telephone list.
class CapturingWindows : public appwindows::MainWindowPort, public appwindows::PreviewPort {
public:
    void setMousePointer(int) override {}
    int mousePointer() const override { return 0; }
    void showWindow() override {}
    void hideWindow() override {}
    void setPreviewPicture(const QPicture& p) override { picture = p; }
    void setExcelFile(const QString& path) override { m_excelFile = path; }
    QString excelFile() const override { return m_excelFile; }
    QPicture picture;

private:
    QString m_excelFile;
};

// Fills a list of forty rows, makes it the program's table and runs the report on it, returning
// the picture that reached the preview port.
QPicture generatedSheet() {
    auto table = phonelist::CreatePhoneListTable();
    for (int row = 0; row < 40; ++row) {
        table->AddNew();
        table->Fields(0).SetValue(QStringLiteral("Montgomery-Smythe %1").arg(row));
        table->Fields(3).SetValue(
            QStringLiteral("%1 North Lakeshore Boulevard, Apt 11B, Columbus, OH 43215").arg(row));
        table->Fields(4).SetValue(QStringLiteral("(614) 372-44%1").arg(row));
        table->Fields(7).SetValue(QStringLiteral("william.montgomery-smythe@example.org"));
    }
    // The table is handed over standing on its first row; after the move below, this function no
    // longer owns it.
    table->MoveFirst();
    phonelist::setTable(std::move(table));
    QTemporaryDir temp;
    // qgetenv returns an empty array for an unset variable too, so this flag decides between
    // restoring the value and removing the variable.
    const bool hadTemp = qEnvironmentVariableIsSet("TEMP");
    const QByteArray oldTemp = qgetenv("TEMP");
    qputenv("TEMP", QFile::encodeName(temp.path()));
    testsupport::ScriptedDialogs dialogs;
    CapturingWindows windows;
    appwindows::Windows ports(&windows, [&windows] { return &windows; });
    phonelistreport::NameDraw draw(services::system());
    phonelistreport::generate(ports, draw);
    if (hadTemp)
        qputenv("TEMP", oldTemp);
    else
        qunsetenv("TEMP");
    EXPECT_TRUE(dialogs.boxes.empty());
    return windows.picture;
}

} // namespace

TEST(CulledPicture, TheGeneratedSheetDrawsAsWhenPlayedWhole) {
    const QPicture picture = generatedSheet();
    ASSERT_FALSE(picture.isNull());
    const CulledPicture steps(picture);
    for (const View& view : {View{QTransform(), QRect(0, 0, 400, 300)},
                             View{zoomAt(1.75, -500, -900), QRect(0, 0, 400, 300)},
                             View{zoomAt(0.5, 0, -100), QRect(0, 0, 400, 300)}}) {
        const QImage expected = playedWhole(picture, view);
        EXPECT_EQ(differingPixels(expected, drawnInPart(steps, view), view.clip), 0);
        EXPECT_NE(differingPixels(expected, canvas(), view.clip), 0);
    }
    // An area of 400 by 300 at the sheet's top left must reach fewer than half of the steps, so
    // that culling has an effect.
    EXPECT_LT(steps.stepsReaching(QRectF(0, 0, 400, 300)), steps.stepCount() / 2);
}
