#include "core/Dialogs.h"
#include "core/FileChecks.h"
#include "core/Services.h"
#include "core/SettingsStore.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/PhoneListStore.h"
#include "report/sheet/PhoneListReport.h"
#include "report/sheet/WindowPorts.h"
#include "report/sheet/WorkbookNameDraw.h"
#include "tests/support/TemporaryFolder.h"
#include "workbook/automation/Engine.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

// The whole generation run: build the sheet, save it, reopen it in a second instance, record
// its picture and hand both to the preview window.
namespace {

// Plays both windows in one object: it keeps the pointer, the picture and the path that the run
// hands over, and showing or hiding does nothing.
class QuietWindows : public report::MainWindowPort, public report::PreviewPort {
public:
    void setMousePointer(report::MousePointer pointer) override { m_pointer = pointer; }
    report::MousePointer mousePointer() const override { return m_pointer; }
    void showWindow() override {}
    void hideWindow() override {}
    void setPreviewSnapshot(std::shared_ptr<const workbook::SheetSnapshot> picture) override {
        m_picture = std::move(picture);
    }
    // Keeps the path alone, which the benchmark needs to delete the saved file after each run.
    void setExcelFile(const QString& path, const core::Identity&) override { m_excelFile = path; }
    QString excelFile() const override { return m_excelFile; }
    // The null test comes first because no picture is held before the first run; an empty picture
    // counts as none.
    bool hasPicture() const { return m_picture && !m_picture->size().isEmpty(); }

private:
    report::MousePointer m_pointer = report::MousePointer::Default;
    std::shared_ptr<const workbook::SheetSnapshot> m_picture;
    QString m_excelFile;
};

// Answers every message with Ok, so that a run never waits for a user, and counts it, so that a
// reported failure still shows afterwards.
class CountingDialogs : public core::DialogSeam {
public:
    int messageBox(const QString&, int, const QString&) override {
        ++shown;
        return core::Ok;
    }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    int shown = 0;
};

// Rows like a real list: names, families, street addresses of varied length, numbers, mail.
void fillTable(phonelist::PhoneList& list, int rows) {
    static const char* const last[] = {"Ibrahim", "Underwood", "Baker",  "Nguyen",  "Okafor",
                                       "Schmidt", "Rossi",     "García", "O'Neill", "Kowalski"};
    static const char* const first[] = {"Joshua", "Mary",  "Mark",  "Linh", "Chidi",
                                        "Anna",   "Marco", "Lucía", "Sean", "Zofia"};
    static const char* const streets[] = {"Sunset Ter",
                                          "River Rd",
                                          "Saint Bartholomew's Churchyard Lane, Apt 8C",
                                          "Oak St",
                                          "Maple Avenue North, Suite 200",
                                          "Elm Ct"};
    std::unique_ptr<phonelist::RecordSet> table = phonelist::createPhoneListTable();
    for (int i = 0; i < rows; ++i) {
        // Both names depend on i % 10, so there are ten different pairs: i = 1 gives Underwood
        // with first[7], Lucía.
        const QString surname = QString::fromUtf8(last[i % 10]);
        const QString name = QString::fromUtf8(first[(i * 7) % 10]);
        table->AddNew();
        table->Fields(0).SetValue(surname);
        table->Fields(1).SetValue(name);
        // Every third row, from i = 0 on, has no family; i = 1 gets first[3], Linh.
        table->Fields(2).SetValue(i % 3 == 0 ? QString() : QString::fromUtf8(first[(i * 3) % 10]));
        // The remainder is taken before 100 is added, so house numbers run from 100 to 9099: i = 1
        // gives "137 River Rd, Columbus, OH 43215".
        table->Fields(3).SetValue(QStringLiteral("%1 %2, Columbus, OH 43215")
                                      .arg(100 + i * 37 % 9000)
                                      .arg(QString::fromUtf8(streets[i % 6])));
        // The ranges keep the number's shape, 200 to 899 and 1000 to 9999: i = 1 gives "(614)
        // 201-1001".
        table->Fields(4).SetValue(
            QStringLiteral("(614) %1-%2").arg(200 + i % 700).arg(1000 + i % 9000));
        table->Fields(5).SetValue(i % 2 ? QString()
                                        : QStringLiteral("(614) 599-%1").arg(7000 + i % 1000));
        table->Fields(6).SetValue(QStringLiteral("(414) 472-%1").arg(3000 + i % 1000));
        table->Fields(7).SetValue((name + '.' + surname).toLower() +
                                  QStringLiteral("@example.com"));
        table->Update();
    }
    // Puts the current row back at the start before the list takes the table over.
    table->MoveFirst();
    list.replaceTable(std::move(table));
}

// Points the temporary folder ("temp" in any letter case) at a fresh folder while alive.

void BM_GenerationRun(benchmark::State& state) {
    // Declared first and so destroyed last: the temporary folder stays redirected while everything
    // below is in use.
    tests::TemporaryFolder temp;
    QuietWindows windows;
    // The same object serves as main window and, through the function, as preview window.
    report::Windows ports(&windows, [&windows] { return &windows; });
    report::NameDraw draw(core::system());
    const workbook::Engine engine;
    CountingDialogs dialogs;
    QTemporaryDir settingsFolder;
    core::Services services = core::system();
    // Replaces the system's store before the first setting is saved, so the stamp below lands in
    // the temporary folder and not in the user's settings.
    services.store = std::make_shared<core::Store>(settingsFolder.path());
    services.dialogs = dialogs;
    services.store->saveSetting(QStringLiteral("Last Updated"),
                                QStringLiteral("11/22/2014 6:31:33 PM"));
    phonelist::PhoneList list;
    fillTable(list, int(state.range(0)));

    for (auto _ : state) {
        report::generate(engine, list, ports, draw, services);
        state.PauseTiming();
        // Deletes the run's workbook outside the timing, so that files do not pile up over the
        // iterations.
        core::removeQuietly(windows.excelFile());
        state.ResumeTiming();
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux gives this figure in kB. It is the peak of the whole process so far, so a small list
    // run after a large one shows the peak of the large one.
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    if (dialogs.shown > 0 || !windows.hasPicture())
        state.SkipWithError("the run reported a failure");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_GenerationRun)->Arg(30)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
// The sheet's ceiling, once: run it on its own (--benchmark_filter) for a meaningful peak.
BENCHMARK(BM_GenerationRun)->Arg(65532)->Iterations(1)->Unit(benchmark::kMillisecond);
