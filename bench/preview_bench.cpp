#include "bench/ListSheet.h"
#include "bench/ProcessMemory.h"
#include "core/Services.h"
#include "phonelist/model/PhoneList.h"
#include "report/sheet/WindowPorts.h"
#include "ui/preview/PreviewImageBox.h"
#include "ui/preview/PreviewViewer.h"
#include "ui/preview/PreviewWindow.h"
#include "workbook/automation/Engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

// The preview window's costs: a zoom step with the repaint it causes, at every zoom level, and
// what the process holds in memory at 375 % against 100 %; in the window as laid out, and in
// viewports of the laid-out and the maximized size.
namespace {

using Picture = std::shared_ptr<const workbook::SheetSnapshot>;

// The telephone list sheet's picture, as the capture takes it.
Picture sheetPicture(int rows) {
    return bench::listSnapshot(rows);
}

// The largest list every zoom level draws: below 4000 by 9000 pixels at 375 % (3,476 by 8,928).
constexpr int kRowsShownAtEveryLevel = 51;

// Shows a window and lets the platform expose it, so that repaints really paint.
void showExposed(QWidget& window) {
    window.show();
    for (int round = 0; round < 1000 && !window.windowHandle()->isExposed(); ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window.repaint();
}

// The system's services with a settings store in the folder, where the window keeps its size,
// and an end that leaves the program running when the window closes.
core::Services servicesStoringIn(const QTemporaryDir& folder) {
    core::Services services = core::system();
    services.store = std::make_shared<core::Store>(folder.path());
    services.endProgram = [] {};
    return services;
}

struct ShownPreview {
    QTemporaryDir settingsFolder;
    const core::Services services = servicesStoringIn(settingsFolder);
    phonelist::PhoneList list;
    ui::PreviewWindow form{list, services, workbook::Engine(), nullptr};
    // An empty size leaves the window at its laid-out size.
    explicit ShownPreview(const Picture& picture, QSize windowSize = QSize()) {
        form.setPreviewSnapshot(picture);
        if (!windowSize.isEmpty())
            form.resize(windowSize);
        showExposed(form);
    }
    void click(const char* name) {
        form.findChild<QPushButton*>(QLatin1String(name))->click();
        form.repaint();
    }
    QSize sizeOf(const char* name) const {
        return form.findChild<QWidget*>(QLatin1String(name))->size();
    }
    // Zoom levels count from 1 (25 %) to 15 (375 %): the walk starts at 100 % (level 4), a
    // click a level. A long list refuses the larger levels; the level shown beside "Zoom:"
    // says whether the walk got there.
    bool goToLevel(int level) {
        form.zoomToActualSize();
        for (int at = 4; at < level; ++at)
            click("PushButton1");
        for (int at = 4; at > level; --at)
            click("PushButton2");
        return shows(level);
    }
    bool shows(int level) const {
        return form.findChild<QLabel*>(QStringLiteral("ZoomLevel"))->text() ==
               QStringLiteral("%1 %").arg(25 * level);
    }
};

// One click of "Zoom In" into the level (of "Zoom Out" into 25 %) and the window's repaint.
void BM_PreviewZoomStepWithRepaint(benchmark::State& state) {
    const int rows = int(state.range(0));
    const int level = int(state.range(1));
    ShownPreview window(sheetPicture(rows));
    const int from = level == 1 ? 2 : level - 1;
    const char* into = level == 1 ? "PushButton2" : "PushButton1";
    window.goToLevel(from);
    bool reached = true;
    for (auto _ : state) {
        window.click(into);
        state.PauseTiming();
        reached = reached && window.shows(level);
        window.goToLevel(from);
        state.ResumeTiming();
    }
    state.counters["drawn"] = reached ? 1 : 0;
    state.SetLabel(QStringLiteral("%1 rows, %2 %").arg(rows).arg(25 * level).toStdString());
}

// The viewport painted with the image box at a level's size, whether or not the window
// would accept that size: the drawing cost of a zoom step for a long list.
void paintAtLevel(benchmark::State& state, QSize viewportInner) {
    const int rows = int(state.range(0));
    const int level = int(state.range(1));
    const Picture picture = sheetPicture(rows);
    QWidget viewport;
    viewport.setFixedSize(viewportInner);
    ui::PreviewImageBox box(&viewport);
    box.setSnapshot(picture);
    const QSize size = picture->size() * (0.25 * level);
    box.place(QRect(QPoint(0, 0), size), size);
    showExposed(viewport);
    for (auto _ : state) {
        box.update();
        viewport.repaint();
    }
    state.SetLabel(QStringLiteral("%1 rows, %2 %, %3 x %4 in %5 x %6")
                       .arg(rows)
                       .arg(25 * level)
                       .arg(size.width())
                       .arg(size.height())
                       .arg(viewportInner.width())
                       .arg(viewportInner.height())
                       .toStdString());
}

void BM_PreviewPaintAtLevel(benchmark::State& state) {
    paintAtLevel(state, QSize(ui::PreviewViewer::kViewportInnerWidth,
                              ui::PreviewViewer::kViewportInnerHeight));
}

// What the arrival of a picture costs the preview window: taking it in and the first repaint.
void BM_PreviewPictureArrival(benchmark::State& state) {
    const Picture picture = sheetPicture(int(state.range(0)));
    QTemporaryDir settingsFolder;
    const core::Services services = servicesStoringIn(settingsFolder);
    phonelist::PhoneList list;
    ui::PreviewWindow form{list, services, workbook::Engine(), nullptr};
    showExposed(form);
    for (auto _ : state) {
        form.setPreviewSnapshot(picture);
        form.repaint();
        state.PauseTiming();
        form.setPreviewSnapshot(std::make_shared<const workbook::SheetSnapshot>());
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("%1 rows").arg(state.range(0)).toStdString());
}

void zoomLevels(benchmark::internal::Benchmark* benchmark) {
    for (int rows : {kRowsShownAtEveryLevel, 500})
        for (int level = 1; level <= 15; ++level)
            benchmark->Args({rows, level});
    for (int rows : {5000, 65532})
        for (int level : {1, 2, 4, 5})
            benchmark->Args({rows, level});
}

// The viewport of the window laid out, and of a window whose client area is a whole 1920 by
// 1080 screen: the viewport takes all the growth, the 34 by 131 pixels round it stay.
const QSize kViewports[] = {{ui::PreviewViewer::kViewportWidth, ui::PreviewViewer::kViewportHeight},
                            {1886, 949}};

// The viewer and the image box in a viewport of a given size, zoomed as the window's zoom
// buttons do it: the step, the box placed where the viewer puts it, the viewport repainted.
struct SizedViewer {
    QWidget viewport;
    ui::PreviewImageBox* box;
    ui::PreviewViewer viewer;
    SizedViewer(const Picture& picture, QSize outer) {
        const QSize inner = outer - QSize(2, 2) * ui::PreviewViewer::kFrame;
        viewport.setFixedSize(outer);
        auto* area = new QWidget(&viewport);
        area->setGeometry(QRect(QPoint(1, 1) * ui::PreviewViewer::kFrame, inner));
        box = new ui::PreviewImageBox(area);
        box->setSnapshot(picture);
        viewer.setViewportSize(outer, inner);
        viewer.setPicture(picture->size());
        viewer.initialise();
        place();
        showExposed(viewport);
    }
    void place() {
        const ui::PreviewViewer::ImageBox& b = viewer.imageBox();
        box->place(QRect(b.left, b.top, b.width, b.height), b.shown);
    }
    void step(int direction) {
        viewer.zoomStep(direction);
        place();
        viewport.repaint();
    }
    bool goToLevel(int level) {
        const float target = 0.25f * level;
        for (int steps = 0; steps < 16 && viewer.zoomFactor() != target; ++steps)
            step(viewer.zoomFactor() < target ? 0 : 1);
        return viewer.zoomFactor() == target;
    }
};

QString viewportLabel(QSize size) {
    return QStringLiteral("viewport %1 x %2").arg(size.width()).arg(size.height());
}

// A zoom step with its repaint in a viewport of the laid-out or the maximized size.
void BM_PreviewZoomStepInViewport(benchmark::State& state) {
    const int rows = int(state.range(0));
    const int level = int(state.range(1));
    const QSize outer = kViewports[state.range(2)];
    SizedViewer sized(sheetPicture(rows), outer);
    const int from = level == 1 ? 2 : level - 1;
    const int direction = level == 1 ? 1 : 0;
    sized.goToLevel(from);
    bool reached = true;
    for (auto _ : state) {
        sized.step(direction);
        state.PauseTiming();
        reached = reached && sized.viewer.zoomFactor() == 0.25f * level;
        sized.goToLevel(from);
        state.ResumeTiming();
    }
    state.counters["drawn"] = reached ? 1 : 0;
    state.SetLabel(QStringLiteral("%1 rows, %2 %, %3")
                       .arg(rows)
                       .arg(25 * level)
                       .arg(viewportLabel(outer))
                       .toStdString());
}

// Resident memory with the picture shown at 100 % and at 375 % in a viewport of the
// laid-out or the maximized size.
void BM_PreviewMemoryAt375InViewport(benchmark::State& state) {
    const QSize outer = kViewports[state.range(0)];
    SizedViewer sized(sheetPicture(kRowsShownAtEveryLevel), outer);
    double at100 = 0;
    double at375 = 0;
    for (auto _ : state) {
        sized.goToLevel(4);
        at100 = bench::statusMegabytes("VmRSS:");
        sized.goToLevel(15);
        at375 = bench::statusMegabytes("VmRSS:");
    }
    if (sized.viewer.zoomFactor() != 3.75f)
        state.SkipWithError("375 % was refused");
    state.counters["rss_100_MB"] = at100;
    state.counters["rss_375_MB"] = at375;
    state.counters["growth_MB"] = at375 - at100;
    const ui::PreviewViewer::ImageBox& box = sized.viewer.imageBox();
    state.SetLabel(QStringLiteral("image box %1 x %2, %3")
                       .arg(box.width)
                       .arg(box.height)
                       .arg(viewportLabel(outer))
                       .toStdString());
}

// The same in the inner area of the maximized viewport.
void BM_PreviewPaintAtLevelMaximized(benchmark::State& state) {
    paintAtLevel(state, kViewports[1] - QSize(2, 2) * ui::PreviewViewer::kFrame);
}

// The window itself grown to a whole 1920 by 1080 screen, as maximized there: a zoom step
// with the window's repaint, and the memory at 100 % and 375 %.
const QSize kMaximizedWindow(1920, 1080);

void BM_PreviewZoomStepMaximizedWindow(benchmark::State& state) {
    const int level = int(state.range(0));
    ShownPreview window(sheetPicture(kRowsShownAtEveryLevel), kMaximizedWindow);
    const int from = level == 1 ? 2 : level - 1;
    const char* into = level == 1 ? "PushButton2" : "PushButton1";
    window.goToLevel(from);
    bool reached = true;
    for (auto _ : state) {
        window.click(into);
        state.PauseTiming();
        reached = reached && window.shows(level);
        window.goToLevel(from);
        state.ResumeTiming();
    }
    state.counters["drawn"] = reached ? 1 : 0;
    state.SetLabel(QStringLiteral("%1 rows, %2 %, %3")
                       .arg(kRowsShownAtEveryLevel)
                       .arg(25 * level)
                       .arg(viewportLabel(window.sizeOf("Picture2")))
                       .toStdString());
}

// Resident memory with the picture shown at 100 % and at 375 %, in a window of the given size
// (an empty one is the laid-out size).
void memoryAt375(benchmark::State& state, QSize windowSize) {
    ShownPreview window(sheetPicture(kRowsShownAtEveryLevel), windowSize);
    double at100 = 0;
    double at375 = 0;
    for (auto _ : state) {
        window.goToLevel(4);
        at100 = bench::statusMegabytes("VmRSS:");
        window.goToLevel(15);
        at375 = bench::statusMegabytes("VmRSS:");
    }
    if (!window.shows(15))
        state.SkipWithError("375 % was refused");
    state.counters["rss_100_MB"] = at100;
    state.counters["rss_375_MB"] = at375;
    state.counters["growth_MB"] = at375 - at100;
    const QSize box = window.sizeOf("Picture1");
    state.SetLabel(QStringLiteral("image box %1 x %2, %3")
                       .arg(box.width())
                       .arg(box.height())
                       .arg(viewportLabel(window.sizeOf("Picture2")))
                       .toStdString());
}

void BM_PreviewMemoryAt375(benchmark::State& state) {
    memoryAt375(state, QSize());
}

void BM_PreviewMemoryAt375MaximizedWindow(benchmark::State& state) {
    memoryAt375(state, kMaximizedWindow);
}

void zoomLevelsInViewports(benchmark::internal::Benchmark* benchmark) {
    for (int viewport = 0; viewport < 2; ++viewport)
        for (int rows : {kRowsShownAtEveryLevel, 500})
            for (int level = 1; level <= 15; ++level)
                benchmark->Args({rows, level, viewport});
}

} // namespace

BENCHMARK(BM_PreviewZoomStepWithRepaint)->Apply(zoomLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewPaintAtLevel)->Apply(zoomLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewPictureArrival)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(65532)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewMemoryAt375)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewZoomStepInViewport)
    ->Apply(zoomLevelsInViewports)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewPaintAtLevelMaximized)->Apply(zoomLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewZoomStepMaximizedWindow)->DenseRange(1, 15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewMemoryAt375MaximizedWindow)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewMemoryAt375InViewport)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
