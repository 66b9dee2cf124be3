/*
 * Times the .xlsx and .ods writers and the .xlsx import on the same generated list. The write
 * benchmarks borrow the sheet's data by reference and produce the file as bytes on each pass,
 * reporting its size. The import benchmark writes its .xlsx once before the loop, times only the
 * reading, and then checks the row count. Each one also reports the peak memory of the process.
 */
#include "bench/ListSheet.h"
#include "report/files/SpreadsheetImport.h"
#include "workbook/ods/OdsWriter.h"
#include "workbook/xlsx/XlsxReader.h"
#include "workbook/xlsx/XlsxWriter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// The telephone list sheet as .xlsx and .ods, and an .xlsx read back into the list's rows, at
// sizes up to the sheet's ceiling. Run the largest on their own (--benchmark_filter) for a
// meaningful peak.
namespace {

double peakMegabytes() {
    // The peak covers the whole life of the process, so a benchmark reports at least the peak of
    // those run before it. The division turns Linux's kilobytes into megabytes.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_XlsxWrite(benchmark::State& state) {
    const workbook::WorkbookData& data = bench::listSheet(int(state.range(0))).data();
    QTemporaryDir folder;
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray file = workbook::xlsx::writeWorkbook(data, folder.path());
        bytes = file.size();
        benchmark::DoNotOptimize(file.constData());
    }
    state.counters["file_bytes"] = double(bytes);
    state.counters["peak_rss_MB"] = peakMegabytes();
}

void BM_OdsWrite(benchmark::State& state) {
    const workbook::WorkbookData& data = bench::listSheet(int(state.range(0))).data();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray file = workbook::ods::writeWorkbook(data);
        bytes = file.size();
        benchmark::DoNotOptimize(file.constData());
    }
    state.counters["file_bytes"] = double(bytes);
    state.counters["peak_rss_MB"] = peakMegabytes();
}

void BM_XlsxImport(benchmark::State& state) {
    QTemporaryDir folder;
    // Written outside the loop, so its time is not measured, though its memory still counts in the
    // peak.
    const QByteArray file =
        workbook::xlsx::writeWorkbook(bench::listSheet(int(state.range(0))).data(), folder.path());
    qsizetype rows = 0;
    for (auto _ : state) {
        const phonelist::ContactRows read = report::readSpreadsheet(file);
        rows = read.size();
        benchmark::DoNotOptimize(read.constData());
    }
    // The last pass must return as many contact rows as were asked for: with an argument of 500,
    // any number but 500 fails the run.
    if (rows != state.range(0))
        state.SkipWithError("the rows read back are not the rows written");
    state.counters["peak_rss_MB"] = peakMegabytes();
}

} // namespace

BENCHMARK(BM_XlsxWrite)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
// The fixed single iteration keeps the library from repeating this size to settle its timing.
BENCHMARK(BM_XlsxWrite)->Arg(65532)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OdsWrite)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OdsWrite)->Arg(65532)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxImport)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxImport)->Arg(65532)->Iterations(1)->Unit(benchmark::kMillisecond);
