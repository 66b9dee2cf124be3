/*
 * Measures how long a sheet of contact rows takes to become a PDF or XLS file. One helper makes
 * the rows, as many as the benchmark's argument asks for. The drawing benchmarks build the sheet
 * before the timed loop, so their figures cover sheetPdf alone. The export benchmarks keep only
 * the rows outside the loop and run exportSheet whole on each pass, writing into a temporary
 * folder that is removed when the function returns.
 */
#include "phonelist/store/SheetTitle.h"
#include "report/files/SheetExport.h"
#include "report/paper/SheetPrinting.h"
#include "tests/support/SampleRows.h"
#include "workbook/automation/Engine.h"

#include <QTemporaryDir>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

// The sheet as a PDF: drawing the page alone, and the whole export (build, draw, atomic write).
namespace {

// Walks the sample table round and round, so the list can be longer than the table: with 10
// samples, row 12 would repeat sample 2. A count of 0 gives a title and no rows.
report::SheetContent content(int rowCount) {
    report::SheetContent sample{
        {}, phonelist::defaultSheetTitle(), QStringLiteral("11/22/2014 6:31:33 PM")};
    for (int i = 0; i < rowCount; ++i) {
        phonelist::ContactRow row;
        for (int field = 0; field < 8; ++field)
            row[size_t(field)] =
                QString::fromUtf8(tests::kSampleRows[i % tests::kSampleRowCount][field]);
        sample.rows.append(row);
    }
    return sample;
}

void BM_SheetPdfPage(benchmark::State& state) {
    const report::BuiltSheet built =
        report::buildSheet(workbook::Engine(), content(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(report::sheetPdf(built.sheet()));
}
BENCHMARK(BM_SheetPdfPage)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

void BM_ExportPdf(benchmark::State& state) {
    const report::SheetContent sample = content(int(state.range(0)));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("list.pdf"));
    for (auto _ : state) {
        // An empty result means success; other text marks the run as failed. Each pass exports to
        // the same path.
        if (!report::exportSheet(workbook::Engine(), sample, file).isEmpty())
            state.SkipWithError("the export failed");
    }
}
BENCHMARK(BM_ExportPdf)->Arg(30)->Unit(benchmark::kMillisecond);

// A long list on pages at full size, the whole export: built, laid out on pages, drawn and
// written. Run one size alone (--benchmark_filter) for a meaningful peak.
void BM_ExportPagesPdf(benchmark::State& state) {
    const report::SheetContent sample = content(int(state.range(0)));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("list.pdf"));
    for (auto _ : state) {
        if (!report::exportSheet(workbook::Engine(), sample, file, {report::Layout::Pages})
                 .isEmpty())
            state.SkipWithError("the export failed");
    }
    rusage usage{};
    // ru_maxrss is the highest resident size of the process so far, in kilobytes on Linux, so
    // 204800 becomes 200 MB. It does not fall again when memory is freed.
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ExportPagesPdf)->Arg(5000)->Arg(65532)->Iterations(1)->Unit(benchmark::kMillisecond);

// The directory of the same list, drawn from a built sheet.
void BM_DirectoryPdf(benchmark::State& state) {
    const report::BuiltSheet built =
        report::buildSheet(workbook::Engine(), content(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(report::sheetPdf(built.sheet(), {report::Layout::Directory}));
}
BENCHMARK(BM_DirectoryPdf)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ExportXls(benchmark::State& state) {
    const report::SheetContent sample = content(int(state.range(0)));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("list.xls"));
    for (auto _ : state) {
        // Apart from the file name this is the call in BM_ExportPdf, so the .xls ending is what
        // asks for the other format.
        if (!report::exportSheet(workbook::Engine(), sample, file).isEmpty())
            state.SkipWithError("the export failed");
    }
}
BENCHMARK(BM_ExportXls)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace
