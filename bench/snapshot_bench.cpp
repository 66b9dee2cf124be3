#include "phonelist/PhoneListStore.h"
#include "phonelist/PhoneListTable.h"
#include "ui/CulledPicture.h"
#include "report/PhoneListReport.h"
#include "workbook/automation/Application.h"
#include "workbook/automation/Range.h"
#include "workbook/automation/Workbook.h"
#include "workbook/automation/Worksheet.h"
#include "workbook/render/SheetPainter.h"
#include "workbook/render/SheetSnapshot.h"
#include "workbook/render/SnapshotFile.h"
#include "workbook/render/SnapshotPainter.h"
#include "core/SettingsStore.h"

#include "bench/SampleRows.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QThread>

#include <benchmark/benchmark.h>

#include <map>

// The sheet's picture from the sheet to the first view of the preview, the way the capture
// takes it today (a recorded picture, saved, loaded and culled) against the sheet snapshot
// (captured, written, read and painted), and a zoom step's repaint of each.
namespace {

namespace otl = phonelistreport;

constexpr QSize kViewport(620, 493);

// The telephone list sheet of that many rows, as the layout makes it; made once per size.
struct ListSheet {
    std::shared_ptr<sheet::Application> app;
    std::shared_ptr<sheet::Workbook> book;
    sheet::CellRange used;
    const sheet::WorkbookData& data() const { return book->data(); }
    const sheet::WorksheetData& sheet() const { return book->data().sheets.at(0); }
};

const ListSheet& listSheet(int rows) {
    static std::map<int, ListSheet> made;
    auto found = made.find(rows);
    if (found != made.end())
        return found->second;
    settings::SaveSetting(QStringLiteral("Last Updated"), QStringLiteral("11/22/2014 6:31:33 PM"));
    std::unique_ptr<RecordSet> table = phonelist::CreatePhoneListTable();
    for (int i = 0; i < rows; ++i) {
        table->AddNew();
        for (int k = 0; k < 8; ++k)
            table->Fields(k).SetValue(
                QString::fromUtf8(bench::kSampleRows[i % bench::kSampleRowCount][k]));
        table->Update();
    }
    table->MoveFirst();
    phonelist::setTable(std::move(table));
    otl::createBuildApplication();
    ListSheet sheet;
    sheet.app = otl::buildApplication().shared_from_this();
    sheet.book = sheet.app->Workbooks().Add();
    otl::layoutSheet();
    otl::releaseBuildApplication();
    sheet.used = sheet.book->ActiveSheet().UsedRange().area();
    return made.emplace(rows, std::move(sheet)).first->second;
}

// Peak resident memory since the last reset, in MB.
void resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double residentMegabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

QImage viewportImage() {
    QImage image(kViewport, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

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
    for (int i = 0; i < 4; ++i)
        state.counters[names[i]] = phases.ms[i] / double(state.iterations());
    state.counters["file_MB"] = bytes / 1048576.0;
    state.counters["peak_rss_MB"] = residentMegabytes("VmHWM:");
    state.counters["added_peak_MB"] = residentMegabytes("VmHWM:") - baseMB;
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
    resetPeakMemory();
    const double base = residentMegabytes("VmRSS:");
    for (auto _ : state) {
        phases.start();
        const sheet::CellRange area = sheet::runOnArea(s.data(), s.sheet(), s.used);
        const sheet::SheetSnapshot snapshot =
            sheet::SheetSnapshot::capture(s.data(), s.sheet(), area);
        phases.lap(0);
        QByteArray file = sheet::writeSnapshot(snapshot);
        bytes = file.size();
        phases.lap(1);
        const auto read = std::make_shared<sheet::SheetSnapshot>(sheet::readSnapshot(file));
        file.clear();
        phases.lap(2);
        QImage image = viewportImage();
        {
            QPainter painter(&image);
            sheet::SnapshotPainter(read).paint(painter, QRectF(QPointF(0, 0), kViewport));
        }
        phases.lap(3);
        benchmark::DoNotOptimize(image.bits());
    }
    static const char* const names[4] = {"capture_ms", "write_ms", "read_ms", "paint_ms"};
    report(state, phases, names, double(bytes), base);
}

// Today's path: recorded, saved, loaded, taken into the culled picture and the first viewport
// painted.
void PictureToFirstView(benchmark::State& state) {
    const ListSheet& s = listSheet(int(state.range(0)));
    Phases phases;
    qsizetype bytes = 0;
    resetPeakMemory();
    const double base = residentMegabytes("VmRSS:");
    for (auto _ : state) {
        phases.start();
        QPicture picture = s.book->ActiveSheet().UsedRange().CopyPicture();
        phases.lap(0);
        QBuffer saved;
        saved.open(QIODevice::WriteOnly);
        picture.save(&saved);
        picture = QPicture();
        bytes = saved.data().size();
        phases.lap(1);
        QByteArray data = saved.data();
        saved.close();
        saved.setData(QByteArray());
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QPicture loaded;
        loaded.load(&buffer);
        const CulledPicture culled(loaded);
        phases.lap(2);
        QImage image = viewportImage();
        {
            QPainter painter(&image);
            culled.paint(painter, QRectF(QPointF(0, 0), kViewport));
        }
        phases.lap(3);
        benchmark::DoNotOptimize(image.bits());
    }
    static const char* const names[4] = {"record_ms", "save_ms", "load_cull_ms", "paint_ms"};
    report(state, phases, names, double(bytes), base);
}

// One zoom step (100 % to 125 % and back) repainting the viewport in the middle of the list.
template <typename Paint> void zoomSteps(benchmark::State& state, const QSize& size, Paint paint) {
    const double top = size.height() / 2.0;
    int step = 0;
    for (auto _ : state) {
        const double zoom = step++ % 2 ? 1.0 : 1.25;
        QImage image = viewportImage();
        QPainter painter(&image);
        const QTransform transform = QTransform::fromTranslate(0, -top * zoom).scale(zoom, zoom);
        painter.setTransform(transform);
        paint(painter, transform.inverted().mapRect(QRectF(QPointF(0, 0), kViewport)));
    }
    state.SetLabel(QStringLiteral("%1 rows").arg(state.range(0)).toStdString());
}

void SnapshotZoomStep(benchmark::State& state) {
    const ListSheet& s = listSheet(int(state.range(0)));
    const sheet::SnapshotPainter painter(
        std::make_shared<sheet::SheetSnapshot>(sheet::SheetSnapshot::capture(
            s.data(), s.sheet(), sheet::runOnArea(s.data(), s.sheet(), s.used))));
    zoomSteps(state, painter.snapshot().size(),
              [&](QPainter& p, const QRectF& visible) { painter.paint(p, visible); });
}

void PictureZoomStep(benchmark::State& state) {
    const ListSheet& s = listSheet(int(state.range(0)));
    const QPicture picture = s.book->ActiveSheet().UsedRange().CopyPicture();
    const CulledPicture culled(picture);
    zoomSteps(state, picture.boundingRect().size(),
              [&](QPainter& p, const QRectF& visible) { culled.paint(p, visible); });
}

} // namespace

BENCHMARK(SnapshotToFirstView)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(PictureToFirstView)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
// The sheet's ceiling, once each: run them on their own (--benchmark_filter) for a fair peak.
BENCHMARK(SnapshotToFirstView)->Arg(65532)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(PictureToFirstView)->Arg(65532)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SnapshotZoomStep)->Arg(5000)->Arg(65532)->Unit(benchmark::kMillisecond);
BENCHMARK(PictureZoomStep)->Arg(5000)->Arg(65532)->Unit(benchmark::kMillisecond);
