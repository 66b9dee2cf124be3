/*
 * Drives a template run from the main window on a fake clock and checks when the progress window
 * appears, what it allows and how a run ends. The steady clock is replaced by a counter that moves
 * on by `tick` at each reading, so a large tick makes a run look long without any waiting. An
 * event filter on the application catches the progress window's show event and queues the test's
 * own steps, which then run inside the click that started the run. Rows are stored before the
 * window is made, and the filter comes off before the window goes.
 */
#include "ui/main/GenerationProgressWindow.h"
#include "ui/main/MainWindow.h"

#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/support/RequiredChild.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/MainWindowUnderTest.h"
#include "workbook/automation/Engine.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Takes the place of the preview window. A finished run leaves the workbook's path in `excel` and
// raises `shown`, so a count of 0 means that the run never got as far as the preview.
struct PreviewSpy : report::PreviewPort {
    int shown = 0;
    QString excel;
    void setPreviewSnapshot(std::shared_ptr<const workbook::SheetSnapshot>) override {}
    void setExcelFile(const QString& path, const core::Identity&) override { excel = path; }
    QString excelFile() const override { return excel; }
    void setMousePointer(report::MousePointer) override {}
    void showWindow() override { ++shown; }
};

// Notes each showing of the progress window and then, once the run next lets events
// through, does what the test wants with it.
class ProgressWatcher : public QObject {
public:
    std::function<void(ui::GenerationProgressWindow&)> whileShown;
    // Reads the fake time without moving it on. It must be set before the first show, since
    // eventFilter() calls it unchecked.
    std::function<qint64()> clock;
    int shows = 0;
    qint64 shownAt = -1;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show &&
            object->objectName() == QStringLiteral("GenerationProgress")) {
            auto* window = qobject_cast<ui::GenerationProgressWindow*>(object);
            // Only the first showing is timed and answered. Later ones are still counted, so a
            // test that expects one show notices a second.
            if (window && ++shows == 1) {
                shownAt = clock();
                // The window is the timer's context object, so Qt drops the call if the window is
                // destroyed before the event loop gets to it.
                QTimer::singleShot(0, window, [this, window] {
                    if (whileShown)
                        whileShown(*window);
                });
            }
        }
        // False lets the event go on to its receiver; the watcher only looks.
        return false;
    }
};

class GenerationProgressTest : public ::testing::Test, public tests::MainWindowUnderTest {
protected:
    tests::TemporaryFolder temp;
    PreviewSpy preview;
    ProgressWatcher watcher;
    // Fake time in milliseconds, read by the run through the services and by the watcher. A tick
    // of 0 makes it stand still.
    qint64 now = 0;
    qint64 tick = 0;

    void SetUp() override {
        makePreview = [this] { return &preview; };
        // Every reading of the clock moves it on by `tick` milliseconds.
        services.steadyMilliseconds = [this] { return now += tick; };
        watcher.clock = [this] { return now; };
        qApp->installEventFilter(&watcher);
        // A file that is not the run's own. The tests list the folder afterwards to see that it is
        // still there and what the run has added.
        QFile other(temp.path() + QStringLiteral("/notes.txt"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("someone else's");
    }
    void TearDown() override {
        qApp->removeEventFilter(&watcher);
        dropWindow();
    }

    // Stores the row count and two texts for each row, then makes the window, which reads them at
    // its load. Stored keys count from 1 and table cells from 0, so "Name 11" under rowKey(1, 11)
    // is found at ValueAt(10, 0).
    void start(int rows) {
        QList<QPair<QString, QString>> entries{{QStringLiteral("RowCount"), QString::number(rows)}};
        for (int r = 1; r <= rows; ++r) {
            entries.append({phonelist::rowKey(1, r), QStringLiteral("Name %1").arg(r)});
            entries.append({phonelist::rowKey(4, r), QStringLiteral("%1 Long Street").arg(r)});
        }
        env.store().saveSettings(entries);
        MainWindowUnderTest::start();
    }
    phonelist::RecordSet& table() { return list.table(); }
};

enum class CancelBy { Button, Escape };

class CancelTest : public GenerationProgressTest, public ::testing::WithParamInterface<CancelBy> {};

// The steps in `whileShown` run nested inside the click on PushButton22, and that click returns
// only when the run is over. The locals they capture by reference therefore outlive them, and the
// checks after the click see the state a cancelled run leaves.
TEST_P(CancelTest, ALongRunShowsTheWindowAndCancelLeavesEverythingAsItWas) {
    start(3000);
    // A load leaves the table at position 0, so position 10 shows whether the run puts back a
    // position it has moved.
    table().SetCurrentPosition(10);
    // Twenty readings make a second of fake time: 20 x 50 = 1000. The window has to come up at a
    // reading before that, but not before kShowAfterMs.
    tick = 50;
    QString caption;
    bool cancelFocused = false;
    bool paintable = false;
    int percent = -1;
    QString stage;
    // Starts at the value that fails the check, so steps that never ran are noticed too.
    bool closedMeanwhile = true;
    watcher.whileShown = [&](ui::GenerationProgressWindow& window) {
        caption = window.windowTitle();
        cancelFocused = window.focusWidget() == window.cancelButton();
        paintable = window.updatesEnabled() && window.isVisible();
        percent = window.bar()->value();
        stage = window.stageLabel()->text();
        // Commands of the main window are not taken while the run goes on, and it does not
        // close.
        QTest::mouseClick(tests::requiredChild<QPushButton>(*form, "PushButton2_0"),
                          Qt::LeftButton);
        // Neither this second click nor the direct call may begin a run inside the run. Had the
        // insert click before them been taken, the table would later count 3001 rows.
        QTest::mouseClick(tests::requiredChild<QPushButton>(*form, "PushButton22"), Qt::LeftButton);
        form->startCreatingTemplate();
        closedMeanwhile = form->close();
        if (GetParam() == CancelBy::Button)
            QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
        else
            QTest::keyClick(&window, Qt::Key_Escape);
    };

    QTest::mouseClick(tests::requiredChild<QPushButton>(*form, "PushButton22"), Qt::LeftButton);

    EXPECT_EQ(watcher.shows, 1);
    EXPECT_GE(watcher.shownAt, ui::GenerationProgressWindow::kShowAfterMs);
    EXPECT_LT(watcher.shownAt, 1000) << "within a second of the click";
    EXPECT_EQ(caption, QStringLiteral("Brindlemark"));
    EXPECT_TRUE(cancelFocused);
    EXPECT_TRUE(paintable);
    EXPECT_GT(percent, 0);
    EXPECT_LT(percent, 100);
    EXPECT_FALSE(stage.isEmpty());
    EXPECT_FALSE(closedMeanwhile);

    // Just the other file is left: the cancelled run keeps no workbook in the folder.
    EXPECT_EQ(temp.entries(), QStringList{"notes.txt"});
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(preview.shown, 0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(!form->updatesEnabled());
    EXPECT_EQ(form->mousePointer(), report::MousePointer::Default);
    EXPECT_EQ(table().RecordCount(), 3000);
    EXPECT_EQ(table().CurrentPosition(), 10);
    EXPECT_EQ(table().ValueAt(10, 0).value_or(QString()), QStringLiteral("Name 11"));

    // The window works afterwards, the run over: a row command, then a run that goes to its end.
    QTest::mouseClick(tests::requiredChild<QPushButton>(*form, "PushButton2_0"), Qt::LeftButton);
    EXPECT_EQ(table().RecordCount(), 3001);
    // With the clock standing still, the second run measures no time at all and goes straight to
    // its end.
    tick = 0;
    QTest::mouseClick(tests::requiredChild<QPushButton>(*form, "PushButton22"), Qt::LeftButton);
    EXPECT_EQ(preview.shown, 1);
    EXPECT_TRUE(QFile::exists(preview.excel));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(ByButtonAndByEscape, CancelTest,
                         ::testing::Values(CancelBy::Button, CancelBy::Escape),
                         [](const auto& info) {
                             // The returned text becomes part of the test's name, where gtest
                             // accepts only letters, digits and underscores.
                             return info.param == CancelBy::Button ? std::string("Button")
                                                                   : std::string("Escape");
                         });

TEST_F(GenerationProgressTest, AShortRunShowsNoProgressWindow) {
    start(30);
    // Time does pass here, but the readings of a run over 30 rows do not add up to kShowAfterMs.
    tick = 1;
    QTest::mouseClick(tests::requiredChild<QPushButton>(*form, "PushButton22"), Qt::LeftButton);
    EXPECT_EQ(watcher.shows, 0);
    EXPECT_GT(now, 0) << "the run did read the clock";
    EXPECT_EQ(preview.shown, 1);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(GenerationProgressTest, ALongRunLeftAloneGoesToItsEndAndTheWindowGoes) {
    start(3000);
    // `whileShown` stays empty, so the watcher counts the show and leaves the run alone.
    tick = 50;
    QTest::mouseClick(tests::requiredChild<QPushButton>(*form, "PushButton22"), Qt::LeftButton);
    EXPECT_EQ(watcher.shows, 1);
    EXPECT_EQ(preview.shown, 1);
    EXPECT_TRUE(QFile::exists(preview.excel));
    EXPECT_EQ(temp.entries().size(), 2) << "the workbook beside the other file, no picture";
    EXPECT_TRUE(dialogs.boxes.empty());
    // The window object may outlive the run; what counts is that no top-level widget of that name
    // is still visible.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->objectName() == QStringLiteral("GenerationProgress") &&
                     window->isVisible());
}

} // namespace
