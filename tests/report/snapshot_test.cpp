/*
 * Tests saving the active sheet as a picture file and opening a saved workbook in a separate
 * application instance. The fixture gives every test a fresh application with one added workbook
 * and a temporary folder. The tests fill cells through the application, call the report function
 * and then look at what is on disk or in the new instance. A picture is read back into a snapshot
 * and painted onto an image, so its check is on pixels. Failures are brought about by a fault plan
 * given to the application or engine when it is created.
 */
#include "core/SafeFile.h"
#include "report/sheet/SheetSnapshot.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Engine.h"
#include "workbook/automation/Interior.h"
#include "workbook/automation/Workbook.h"

#include "workbook/render/SnapshotFile.h"
#include "workbook/render/SnapshotPainter.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class Capture : public ::testing::Test {
protected:
    // Only names the picture file and does not create it, so a test can take the file's existence
    // as proof that savePicture wrote it.
    void SetUp() override {
        m_app = workbook::Application::create();
        m_book = m_app->Workbooks().Add();
        m_picture = m_dir.path() + QStringLiteral("/sheet.bmp");
    }

    // The file is named .bmp, but its content is what readSnapshot parses, so an ordinary image
    // reader is not used here.
    std::shared_ptr<const workbook::SheetSnapshot> load(const QString& path) {
        return std::make_shared<const workbook::SheetSnapshot>(
            workbook::readSnapshot(core::readAll(path)));
    }

    // Declared first and so destroyed last: the folder and its files go after the workbook and
    // application are released.
    QTemporaryDir m_dir;
    std::shared_ptr<workbook::Application> m_app;
    std::shared_ptr<workbook::Workbook> m_book;
    QString m_picture;
};

TEST_F(Capture, ASheetReachingBelowRowOneIsSavedAsItsPicture) {
    // Row 1 stays empty, so the used range starts at B2 and ends at C4.
    m_app->Range(QStringLiteral("B2")).SetFormulaR1C1(QStringLiteral("title"));
    m_app->Range(QStringLiteral("C4")).Interior().SetColorIndex(49);
    report::savePicture(*m_book, m_picture);
    ASSERT_TRUE(QFileInfo::exists(m_picture));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(m_picture).constData(), &st), 0);
    // The mask drops the file type bits; what is left must be read and write for the owner and
    // nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    const std::shared_ptr<const workbook::SheetSnapshot> picture = load(m_picture);
    // The picture covers the used range, rows 2 to 4: three default rows high.
    EXPECT_GE(picture->size().height(), 3 * 17);
    QImage image(picture->size(), QImage::Format_ARGB32);
    // Starting from transparent pixels means that an opaque blue-green one can come only from the
    // painter.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    workbook::SnapshotPainter(picture).paint(painter);
    painter.end();
    bool blueGreen = false;
    for (int y = 0; y < image.height() && !blueGreen; ++y)
        for (int x = 0; x < image.width() && !blueGreen; ++x)
            blueGreen = image.pixelColor(x, y) == QColor(0, 51, 102);
    EXPECT_TRUE(blueGreen) << "the fill of C4 is not in the picture";
}

TEST_F(Capture, ASheetOfOneRowGivesNoPicture) {
    // Six columns wide but one row high: the width does not matter, and the call returns without a
    // file or an exception.
    m_app->Range(QStringLiteral("A1:F1")).SetFormulaR1C1(QStringLiteral("only the first row"));
    report::savePicture(*m_book, m_picture);
    EXPECT_FALSE(QFileInfo::exists(m_picture));
}

TEST_F(Capture, ThePictureIsOfTheActiveSheet) {
    m_app->Range(QStringLiteral("A1")).SetFormulaR1C1(QStringLiteral("one row"));
    // Range on the application follows the selected sheet, so A9 lands on sheet 2. Sheet 1 alone,
    // with its one row, would give no file.
    m_app->Sheets().Item(2).Select();
    m_app->Range(QStringLiteral("A9")).SetFormulaR1C1(QStringLiteral("nine rows"));
    report::savePicture(*m_book, m_picture);
    EXPECT_TRUE(QFileInfo::exists(m_picture));
    m_app->Sheets().Item(1).Select();
    const QString second = m_dir.path() + QStringLiteral("/first.bmp");
    report::savePicture(*m_book, second);
    EXPECT_FALSE(QFileInfo::exists(second));
}

TEST_F(Capture, AFailingPictureGoesToTheCaller) {
    const auto app = workbook::Application::create(
        workbook::FaultPlan().failOperation(workbook::Operation::RangeCopyPicture));
    const auto book = app->Workbooks().Add();
    // Row 5 makes the sheet tall enough for a picture; otherwise the copy would be skipped and the
    // planned failure never reached.
    app->Range(QStringLiteral("B5")).SetFormulaR1C1(QStringLiteral("x"));
    EXPECT_THROW(report::savePicture(*book, m_picture), std::exception);
    EXPECT_FALSE(QFileInfo::exists(m_picture));
}

TEST_F(Capture, ASavedWorkbookOpensInANewInstanceOfItsOwn) {
    // The leading zero shows that the cell comes back as text: as a number it would read 123.
    m_app->Range(QStringLiteral("B6")).SetFormulaR1C1(QStringLiteral("0123"));
    const QString path = m_dir.path() + QStringLiteral("/book.xls");
    m_book->SaveAs(path);
    const workbook::Engine engine;
    const std::shared_ptr<workbook::Application> first = report::openInNewInstance(engine, path);
    const std::shared_ptr<workbook::Application> second = report::openInNewInstance(engine, path);
    ASSERT_NE(first, second);
    ASSERT_NE(first, m_app);
    EXPECT_FALSE(first->Visible());
    ASSERT_EQ(first->Workbooks().Count(), 1);
    EXPECT_EQ(first->Range(QStringLiteral("B6")).FormulaR1C1(), QStringLiteral("0123"));
    // Quitting one instance before reading the other shows that they share no workbook state.
    first->Quit();
    EXPECT_EQ(second->Range(QStringLiteral("B6")).FormulaR1C1(), QStringLiteral("0123"));
}

TEST_F(Capture, AMissingWorkbookCannotBeOpened) {
    const workbook::Engine engine;
    EXPECT_THROW(report::openInNewInstance(engine, m_dir.path() + QStringLiteral("/none.xls")),
                 std::exception);
    EXPECT_EQ(engine.liveInstances(), 0) << "the instance that could not open it is let go";
    // The file exists this time, so the exception must come from the engine failing to start.
    const QString path = m_dir.path() + QStringLiteral("/book.xls");
    m_book->SaveAs(path);
    EXPECT_THROW(
        report::openInNewInstance(workbook::Engine(workbook::FaultPlan().failStarting()), path),
        std::exception);
}

} // namespace
