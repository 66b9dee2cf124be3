/*
 * Times a sheet's way from workbook data to pixels. The first benchmark runs the whole path on
 * each pass and splits it into four phases, whose times add up in one Phases object until report
 * averages them after the loop. The second captures the sheet once and times only the painting at
 * two alternating zooms. Both take their sheet from listSheet and paint into a fresh image of the
 * same viewport size.
 */
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/render/SheetPainter.h"
#include "workbook/render/SheetSnapshot.h"
#include "workbook/render/SnapshotFile.h"
#include "workbook/render/SnapshotPainter.h"

#include "bench/ListSheet.h"
#include "bench/ProcessMemory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <benchmark/benchmark.h>

#include <map>

// The sheet's picture from the sheet to the first view of the preview (captured, written,
// read and painted), and a zoom step's repaint.
namespace {

constexpr QSize kViewport(620, 493);

using bench::ListSheet;
using bench::listSheet;

using bench::resetPeakMemory;
using bench::statusMegabytes;

QImage viewportImage() {
    // A new QImage holds uninitialised pixels, so the fill is needed before painting on it.
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Sums the milliseconds of four consecutive phases over the passes. Call start() at the head of
// each pass, or the time between passes would be charged to phase 0. Each lap() adds the time
// since the previous start or lap to its phase and restarts the timer, so 3,000,000 ns adds 3.0.
struct Phases {
    double ms[4] = {};
    QElapsedTimer timer;
    void start() { timer.start(); }
    void lap(int phase) {
        ms[phase] += double(timer.nsecsElapsed()) / 1e6;
        timer.start();
    }
};

void report(benchmark::State& state, const Phases& phases, const char* const names[4], double bytes,
            double baseMB) {
    // The sums become averages per pass: 600 ms over 20 passes is shown as 30. The order of names
    // must match the phase numbers given to lap().
    for (int i = 0; i < 4; ++i)
        state.counters[names[i]] = phases.ms[i] / double(state.iterations());
    state.counters["file_MB"] = bytes / 1048576.0;
    state.counters["peak_rss_MB"] = statusMegabytes("VmHWM:");
    state.counters["added_peak_MB"] = statusMegabytes("VmHWM:") - baseMB;
    state.SetLabel(QStringLiteral("%1 rows, %2 threads")
                       .arg(state.range(0))
                       .arg(QThread::idealThreadCount())
                       .toStdString());
}

// Captured, written, read back and the first viewport painted.
void SnapshotToFirstView(benchmark::State& state) {
    const ListSheet& s = listSheet(int(state.range(0)));
    Phases phases;
    qsizetype bytes = 0;
    // The sheet is already fetched here, so its memory belongs to the baseline and not to the
    // added peak. The reset must come before the loop, since the peak is read only after it.
    resetPeakMemory();
    const double base = statusMegabytes("VmRSS:");
    for (auto _ : state) {
        phases.start();
        const workbook::CellRange area = workbook::runOnArea(s.data(), s.sheet(), s.used);
        const workbook::SheetSnapshot snapshot =
            workbook::SheetSnapshot::capture(s.data(), s.sheet(), area);
        phases.lap(0);
        QByteArray file = workbook::writeSnapshot(snapshot);
        bytes = file.size();
        phases.lap(1);
        const auto read = std::make_shared<workbook::SheetSnapshot>(workbook::readSnapshot(file));
        // Gives up this hold on the bytes before painting. The lap follows, so the release counts
        // towards the read phase.
        file.clear();
        phases.lap(2);
        QImage image = viewportImage();
        {
            // The inner block ends the painter before the last lap and before the image's bits are
            // touched.
            QPainter painter(&image);
            workbook::SnapshotPainter(read).paint(painter, QRectF(QPointF(0, 0), kViewport));
        }
        phases.lap(3);
        benchmark::DoNotOptimize(image.bits());
    }
    static const char* const names[4] = {"capture_ms", "write_ms", "read_ms", "paint_ms"};
    report(state, phases, names, double(bytes), base);
}

// One zoom step (100 % to 125 % and back) repainting the viewport in the middle of the list.
template <typename Paint> void zoomSteps(benchmark::State& state, const QSize& size, Paint paint) {
    // Half the sheet's height, in unscaled sheet units; this point stays at the viewport's top
    // edge at both zooms.
    const double top = size.height() / 2.0;
    int step = 0;
    for (auto _ : state) {
        // The first pass uses 1.25, the second 1.0, and so on in turn, so each repaint follows a
        // change of zoom.
        const double zoom = step++ % 2 ? 1.0 : 1.25;
        QImage image = viewportImage();
        QPainter painter(&image);
        // Points are scaled first and then moved. For a height of 1000 and zoom 1.25, top is 500
        // and the shift is -625, so sheet position 500 lands on 0.
        const QTransform transform = QTransform::fromTranslate(0, -top * zoom).scale(zoom, zoom);
        painter.setTransform(transform);
        // The inverse turns the viewport back into sheet units, so at zoom 1.25 the visible part
        // is 496 wide and 394.4 high.
        paint(painter, transform.inverted().mapRect(QRectF(QPointF(0, 0), kViewport)));
    }
    state.SetLabel(QStringLiteral("%1 rows").arg(state.range(0)).toStdString());
}

void SnapshotZoomStep(benchmark::State& state) {
    const ListSheet& s = listSheet(int(state.range(0)));
    const workbook::SnapshotPainter painter(
        std::make_shared<workbook::SheetSnapshot>(workbook::SheetSnapshot::capture(
            s.data(), s.sheet(), workbook::runOnArea(s.data(), s.sheet(), s.used))));
    zoomSteps(state, painter.snapshot().size(),
              [&](QPainter& p, const QRectF& visible) { painter.paint(p, visible); });
}

} // namespace

BENCHMARK(SnapshotToFirstView)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
// The sheet's ceiling, once: run it on its own (--benchmark_filter) for a fair peak.
BENCHMARK(SnapshotToFirstView)->Arg(65532)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SnapshotZoomStep)->Arg(5000)->Arg(65532)->Unit(benchmark::kMillisecond);
