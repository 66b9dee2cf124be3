/*
 * Builds a list sheet through automation calls that select a range and then act on the selection,
 * and times the build and what is done with the result. buildList is the common source of every
 * benchmark here. Apart from the two that time the build itself, the benchmarks call it before
 * their loop, so that only their own step is measured. The benchmark argument is the number of
 * list rows, and it is also what counts as items, so the item rate reads as rows per second.
 */
#include "workbook/automation/Application.h"
#include "workbook/automation/Border.h"
#include "workbook/automation/FaultPlan.h"
#include "workbook/automation/Font.h"
#include "workbook/automation/Interior.h"
#include "workbook/automation/PageSetup.h"
#include "workbook/automation/Workbook.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "tests/support/SampleRows.h"
#include "workbook/render/SheetSnapshot.h"
#include "workbook/render/SnapshotPainter.h"

#include <benchmark/benchmark.h>

// The workbook engine alone: a list sheet built with the calls the layout makes, then saved,
// opened again and drawn, for lists of 30, 500 and 5,000 rows.
namespace {

using workbook::Application;

// Leaves the range selected, so calls on the selection that follow still apply to it.
void setBorders(Application& app, const QString& range, std::initializer_list<int> edges,
                int color) {
    app.Range(range).Select();
    for (int edge : edges) {
        app.Selection().Borders(edge).SetLineStyle(workbook::kLineStyleContinuous);
        app.Selection().Borders(edge).SetColorIndex(color);
    }
}

// Leaves the cell selected and active: setFont and the wrap setting in buildList rely on that to
// reach the same cell.
void setText(Application& app, const QString& address, const QString& text) {
    app.Range(address).Select();
    app.ActiveCell().SetFormulaR1C1(text);
}

// Works on whatever is selected, so the range has to be selected just before, by setText or by
// hand.
void setFont(Application& app, const QString& style, double size, int color) {
    const workbook::Font font = app.Selection().Font();
    font.SetFontStyle(style);
    font.SetSize(size);
    font.SetColorIndex(color);
}

// The telephone list, call for call as the layout makes it.
std::shared_ptr<workbook::Workbook> buildList(Application& app, int rows) {
    auto book = app.Workbooks().Add(1);
    app.Sheets().Item(1).SetName("Phone List");
    app.Cells().Select();
    app.Cells().Clear();
    // Font and fill go on all cells first; the title, the captions and the rows then override them
    // where they differ. In the other order these calls would wipe out the special formats.
    app.Selection().Font().SetName("Century Gothic");
    app.Selection().Font().SetSize(10);
    app.Selection().Interior().SetColorIndex(2);
    const char* const columns[] = {"A:A", "B:B", "C:C", "D:D", "E:E", "F:F", "G:G", "H:H", "I:I"};
    const double widths[] = {2, 10.43, 10, 13, 24.71, 13.43, 12.43, 12.43, 18.43};
    for (int i = 0; i < 9; ++i) {
        app.Columns(columns[i]).Select();
        app.Selection().SetColumnWidth(widths[i]);
    }
    // Heights of rows 1 to 5. Row 5 is also the first list row, so AutoFit runs on it again
    // further down.
    const double heights[] = {11.25, 34.5, 5.25, 13.5, 14};
    for (int i = 0; i < 5; ++i) {
        app.Rows(QStringLiteral("%1:%1").arg(i + 1)).Select();
        app.Selection().SetRowHeight(heights[i]);
    }
    setText(app, "B2:B2", "Our Organization's Telephone List");
    setFont(app, "General", 20, 49);
    setText(app, "H2:H2", "Last Updated");
    setFont(app, "General", 10, 49);
    setBorders(app, "I2:I2", {workbook::kEdgeBottom}, workbook::kColorIndexAutomatic);
    setText(app, "I2:I2", "11/22/2014 6:31:33 PM");
    const char* const captions[] = {"Last Name",   "First Name",  "Spouse/Kids", "Address",
                                    "Home Number", "Work Number", "Cell Number", "E-mail"};
    // The column letter is counted up from B: k = 0 writes B4 and k = 7 writes I4.
    for (int k = 0; k < 8; ++k)
        setText(app, QStringLiteral("%1%2").arg(QChar(u'B' + k)).arg(4), captions[k]);
    app.Range("B4:I4").Select();
    app.Selection().Interior().SetColorIndex(49);
    setBorders(app, "B4:I4",
               {workbook::kEdgeLeft, workbook::kEdgeTop, workbook::kEdgeBottom,
                workbook::kEdgeRight, workbook::kInsideVertical},
               2);
    app.Range("B4:I4").Select();
    setFont(app, "bold", 8, 2);
    app.Cells().Select();
    app.Selection().SetFormulaHidden(false);
    app.Selection().SetLocked(false);
    for (int i = 1; i <= rows; ++i) {
        // The list starts under the caption row 4: i = 1 goes to row 5, and 30 rows end at row 34.
        const int row = i + 4;
        // The sample rows repeat in a cycle of six: i = 1 takes sample 1, i = 6 takes sample 0.
        const auto& fields = tests::kSampleRows[i % tests::kSampleRowCount];
        for (int k = 0; k < 8; ++k) {
            setText(app, QStringLiteral("%1%2").arg(QChar(u'B' + k)).arg(row),
                    QString::fromUtf8(fields[k]));
            app.ActiveCell().SetWrapText(true);
        }
        const QString range = QStringLiteral("B%1:I%1").arg(row);
        setBorders(app, range,
                   {workbook::kEdgeTop, workbook::kEdgeBottom, workbook::kInsideVertical}, 15);
        app.Range(range).Select();
        // Fills alternate: i = 1 (row 5) gets colour 2, i = 2 (row 6) gets 19.
        app.Selection().Interior().SetColorIndex(i % 2 == 0 ? 19 : 2);
        // Comes after the row's texts and wrapping are set, because the fitted height depends on
        // them.
        app.Rows(QStringLiteral("%1:%1").arg(row)).EntireRow().AutoFit();
    }
    // The outer frame, B4:I34 for 30 rows. It is drawn after the rows, so that the bottom edge of
    // the last one ends up in the automatic colour and not in 15.
    setBorders(
        app, QStringLiteral("B4:I%1").arg(rows + 4),
        {workbook::kEdgeLeft, workbook::kEdgeTop, workbook::kEdgeBottom, workbook::kEdgeRight},
        workbook::kColorIndexAutomatic);
    const workbook::PageSetup page = app.ActiveSheet().PageSetup();
    page.SetPrintArea("");
    page.SetOrientation(workbook::kLandscape);
    page.SetPaperSize(workbook::kPaperA4);
    // The zoom percentage is turned off because the sheet is fitted to one page by one instead.
    page.SetZoom(false);
    page.SetFitToPagesWide(1);
    page.SetFitToPagesTall(1);
    app.Sheets().Item(1).Select();
    app.Range("B6").Select();
    return book;
}

void EngineBuildSheet(benchmark::State& state) {
    for (auto _ : state) {
        // A new instance for each iteration, so its creation and its Quit are part of the measured
        // time.
        const auto app = Application::create();
        benchmark::DoNotOptimize(buildList(*app, int(state.range(0))));
        app->Quit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same build in an instance whose plan fails an operation the build never makes: every
// call then looks its operation up, where an instance without a plan tests one pointer.
void EngineBuildSheetUnderAFaultPlan(benchmark::State& state) {
    const workbook::FaultPlan plan =
        workbook::FaultPlan().failOperation(workbook::Operation::WorkbooksOpen);
    for (auto _ : state) {
        const auto app = Application::create(plan);
        benchmark::DoNotOptimize(buildList(*app, int(state.range(0))));
        app->Quit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void EngineSaveAs(benchmark::State& state) {
    QTemporaryDir folder;
    const auto app = Application::create();
    const auto book = buildList(*app, int(state.range(0)));
    // Every iteration saves the same book to the same path; only the first one writes to an empty
    // folder.
    for (auto _ : state)
        book->SaveAs(folder.filePath("list.xls"));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void EngineOpen(benchmark::State& state) {
    QTemporaryDir folder;
    {
        // The instance that writes the file lives only in this block, so its handles are gone
        // before the opening is timed.
        const auto app = Application::create();
        buildList(*app, int(state.range(0)))->SaveAs(folder.filePath("list.xls"));
    }
    for (auto _ : state) {
        const auto app = Application::create();
        benchmark::DoNotOptimize(app->Workbooks().Open(folder.filePath("list.xls")));
        app->Quit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The snapshot of the used range, as the capture takes it.
void EngineCopySnapshot(benchmark::State& state) {
    const auto app = Application::create();
    const auto book = buildList(*app, int(state.range(0)));
    for (auto _ : state) {
        workbook::SheetSnapshot snapshot = book->ActiveSheet().UsedRange().CopySnapshot();
        benchmark::DoNotOptimize(snapshot.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Drawing that snapshot at 100 % into a window-sized image, as the preview first shows it.
void EnginePaintSnapshot(benchmark::State& state) {
    const auto app = Application::create();
    // The book handle is a temporary that ends with this statement; the loop draws from the
    // snapshot alone.
    const auto snapshot = std::make_shared<const workbook::SheetSnapshot>(
        buildList(*app, int(state.range(0)))->ActiveSheet().UsedRange().CopySnapshot());
    // The image is never larger than the picture: a snapshot of 900 by 5000 pixels gives an image
    // of 900 by 800.
    QImage image(QSize(1000, 800).boundedTo(snapshot->size()), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        workbook::SnapshotPainter(snapshot).paint(painter, QRectF(QPointF(0, 0), image.size()));
    }
    // Counts all rows of the list, however many of them the image has room for.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(EngineBuildSheet)->Arg(30)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
// To be read against EngineBuildSheet at the same 500 and 5,000 rows; the difference is the cost
// of the plan.
BENCHMARK(EngineBuildSheetUnderAFaultPlan)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineSaveAs)->Arg(30)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineOpen)->Arg(30)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineCopySnapshot)->Arg(30)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(EnginePaintSnapshot)->Arg(30)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
