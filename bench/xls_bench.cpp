/*
 * Times the .xls writer and reader on a sheet with the look of a telephone list. A helper builds
 * the workbook in memory, storing formats in the workbook's own table and giving cells the numbers
 * it returns. The write benchmark builds that workbook before its loop; the read benchmark also
 * turns it into bytes there, so building the input is left out of both timings.
 */
#include "workbook/xls/XlsReader.h"
#include "workbook/xls/XlsWriter.h"

#include "tests/support/SampleRows.h"
#include "tests/support/SampleSheets.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace workbook;

namespace {

using tests::withEdges;

// The telephone list sheet: title block, header row and banded, bordered data rows.
WorkbookData phoneList(int rows) {
    // Format numbers come from this workbook's table, so the sheet's cells make sense only
    // together with it.
    WorkbookData workbook;
    WorksheetData sheet;
    sheet.name = QStringLiteral("Phone List");
    const CellFormat base = tests::listBaseFormat();
    sheet.sheetFormat = workbook.formats.intern(base);
    tests::setListColumnWidths(sheet);
    sheet.cells[1][1] = Cell{QStringLiteral("Our Organization's Telephone List"),
                             workbook.formats.intern(tests::listTitleFormat(base))};
    const CellFormat header = withEdges(tests::listHeaderFormat(base), {1, 2},
                                        {1, kColorIndexAutomatic}, {1, 2}, {1, 15});
    for (int c = 1; c <= 8; ++c)
        sheet.cells[3][c] =
            Cell{QStringLiteral("Caption %1").arg(c), workbook.formats.intern(header)};
    // Data row i goes to sheet row i + 3, below the title in row 1 and the captions in row 3; row
    // 500 therefore lands on 503. At most three row formats arise: odd, even and last, the last
    // having its own colour in the fourth edge.
    for (int i = 1; i <= rows; ++i) {
        CellFormat band =
            withEdges(base, {1, 15}, {1, 15}, {1, 15}, {1, i == rows ? kColorIndexAutomatic : 15});
        band.wrapText = true;
        band.fillColorIndex = i % 2 ? 2 : 19;
        const int banded = workbook.formats.intern(band);
        const auto& source = tests::kSampleRows[i % tests::kSampleRowCount];
        for (int c = 0; c < 8; ++c) {
            QString text = QString::fromUtf8(source[c]);
            // The row number keeps repeated samples from giving equal texts: "Smith" in row 7
            // becomes "Smith 7". Empty fields stay empty, and the field at index 4 is left as it
            // is.
            if (!text.isEmpty() && c != 4)
                text += QStringLiteral(" %1").arg(i);
            sheet.cells[i + 3][c + 1] = Cell{text, banded};
        }
        // Auto-fitted: a long address wraps onto a second line.
        sheet.rows[i + 3] = RowInfo{std::strlen(source[3]) > 40 ? 27.75 : 14.25, true, -1};
    }
    sheet.page.orientation = 2;
    sheet.page.zoomEnabled = false;
    // The sheet is copied in here, so it has to be complete by this point.
    workbook.sheets.push_back(sheet);
    return workbook;
}
} // namespace

static void BM_XlsWrite(benchmark::State& state) {
    const WorkbookData workbook = phoneList(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray file = xls::writeWorkbook(workbook);
        bytes = file.size();
        benchmark::DoNotOptimize(file.constData());
    }
    state.counters["file_bytes"] = double(bytes);
}
BENCHMARK(BM_XlsWrite)->Arg(30)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

static void BM_XlsRead(benchmark::State& state) {
    const QByteArray file = xls::writeWorkbook(phoneList(int(state.range(0))));
    for (auto _ : state) {
        const WorkbookData workbook = xls::readWorkbook(file);
        benchmark::DoNotOptimize(workbook.sheets.data());
    }
}
BENCHMARK(BM_XlsRead)->Arg(30)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
