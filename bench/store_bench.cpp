// The largest list's store read at a start and written at a closing: time, the memory the read
// leaves held, and the peak each adds. The peaks are the process's own, reset before each
// phase, so run these on their own (--benchmark_filter=Store) for figures of the store alone.
#include "bench/ProcessMemory.h"
#include "core/IniWriter.h"
#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/PhoneListStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::resetPeakMemory;
using bench::statusMegabytes;

// A store of the largest list, written line by line so that making it holds nothing.
void writeLargestStore(const QString& folder) {
    const QString path = core::Store(folder).filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    core::Writer out(file);
    out.section(QStringLiteral("Brindlemark"));
    out.entry(u"RowCount", QString::number(phonelist::kMaxRows));
    for (int r = 1; r <= phonelist::kMaxRows; ++r) {
        out.entry(phonelist::rowKey(1, r), QStringLiteral("Lastname%1").arg(r));
        out.entry(phonelist::rowKey(2, r), u"Firstname");
        out.entry(phonelist::rowKey(3, r), u"Partner, Kid One, Kid Two");
        out.entry(phonelist::rowKey(4, r), QStringLiteral("%1 High Street, Townsville").arg(r));
        out.entry(phonelist::rowKey(5, r),
                  QStringLiteral("0123 456 %1").arg(r % 10000, 4, 10, QChar('0')));
        out.entry(phonelist::rowKey(6, r), u"+44 20 7946 0000");
        out.entry(phonelist::rowKey(7, r), u"07700 900 123");
        out.entry(phonelist::rowKey(8, r), QStringLiteral("person%1@example.org").arg(r));
    }
    out.entry(u"Last Updated", u"18/12/2026 23:05:00");
}

struct Phase {
    double ms = 0;
    double heldMB = 0;
    double addedPeakMB = 0;
};

// Reading at a start: a fresh store and the list filled from it.
void BM_StoreReadLargestList(benchmark::State& state) {
    QTemporaryDir folder;
    writeLargestStore(folder.path());
    const double fileMB =
        double(QFileInfo(core::Store(folder.path()).filePath()).size()) / 1048576.0;
    Phase phase;
    for (auto _ : state) {
        auto list = std::make_unique<phonelist::PhoneList>();
        const double before = statusMegabytes("VmRSS:");
        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        auto store = std::make_unique<core::Store>(folder.path());
        phonelist::loadPhoneList(*store, *list);
        phase.ms += double(timer.nsecsElapsed()) / 1e6;
        phase.addedPeakMB = statusMegabytes("VmHWM:") - before;
        phase.heldMB = statusMegabytes("VmRSS:") - before;
        benchmark::DoNotOptimize(list->table().RecordCount());
    }
    state.counters["ms"] = phase.ms / double(state.iterations());
    state.counters["file_MB"] = fileMB;
    state.counters["held_after_load_MB"] = phase.heldMB;
    state.counters["added_peak_MB"] = phase.addedPeakMB;
}
BENCHMARK(BM_StoreReadLargestList)->Unit(benchmark::kMillisecond)->Iterations(1);

// Writing at a closing: the whole list of a store that holds it, as the window closes.
void BM_StoreWriteLargestList(benchmark::State& state) {
    QTemporaryDir folder;
    writeLargestStore(folder.path());
    core::Store store(folder.path());
    phonelist::PhoneList list;
    phonelist::loadPhoneList(store, list);
    list.table().SetCurrentPosition(0);
    list.table().Fields(0).SetValue(QStringLiteral("Edited"));
    Phase phase;
    for (auto _ : state) {
        const double before = statusMegabytes("VmRSS:");
        resetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        phonelist::savePhoneList(store, list);
        phase.ms += double(timer.nsecsElapsed()) / 1e6;
        phase.addedPeakMB = statusMegabytes("VmHWM:") - before;
    }
    state.counters["ms"] = phase.ms / double(state.iterations());
    state.counters["added_peak_MB"] = phase.addedPeakMB;
    state.counters["process_MB"] = statusMegabytes("VmRSS:");
}
BENCHMARK(BM_StoreWriteLargestList)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
