#include "core/Services.h"
#include "core/SettingsStore.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/model/PhoneList.h"
#include "phonelist/store/BackgroundStoreWriter.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/support/GridModel.h"
#include "ui/main/MainWindow.h"
#include "workbook/automation/Engine.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A store of `rows` realistic rows in a folder of its own, with the program folder empty.
class BenchStore {
public:
    explicit BenchStore(int rows) {
        services.store = std::make_shared<core::Store>(m_settings.path());
        services.programFolder = m_program.path();
        services.drawPercent = [] { return 1; };
        QList<QPair<QString, QString>> entries{{QStringLiteral("RowCount"), QString::number(rows)}};
        for (int r = 1; r <= rows; ++r) {
            entries.append({phonelist::rowKey(1, r), QStringLiteral("Lastname%1").arg(r)});
            entries.append({phonelist::rowKey(2, r), QStringLiteral("Firstname")});
            entries.append({phonelist::rowKey(3, r), QStringLiteral("Partner, Kid One, Kid Two")});
            entries.append(
                {phonelist::rowKey(4, r), QStringLiteral("%1 High Street, Townsville").arg(r)});
            entries.append(
                {phonelist::rowKey(5, r), QStringLiteral("0123 456 %1").arg(r, 4, 10, QChar('0'))});
            entries.append({phonelist::rowKey(6, r), QStringLiteral("+44 20 7946 0000")});
            entries.append({phonelist::rowKey(7, r), QStringLiteral("07700 900 123")});
            entries.append(
                {phonelist::rowKey(8, r), QStringLiteral("person%1@example.org").arg(r)});
        }
        services.store->saveSettings(entries);
    }

    QString settingsFolder() const { return m_settings.path(); }
    core::Store& store() const { return *services.store; }

    // The system's services on this store, without the visit to the maker's page.
    core::Services services = core::system();

private:
    QTemporaryDir m_settings;
    QTemporaryDir m_program;
};

void BM_InsertBelowSelectedRow(benchmark::State& state) {
    BenchStore store(int(state.range(0)));
    phonelist::PhoneList list;
    phonelist::BackgroundStoreWriter storeWriter(
        list, store.services.store, ui::MainWindow::writeFailureNotice(store.services));
    ui::MainWindow form(list, store.services, storeWriter, workbook::Engine(), {});
    form.load();
    form.show();
    for (auto _ : state) {
        list.table().SetCurrentPosition(int(state.range(0)) / 2);
        form.insertBelowSelectedRow();
    }
    state.counters["rows"] = double(list.table().RecordCount());
}
BENCHMARK(BM_InsertBelowSelectedRow)
    ->Arg(500)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// From the file: the store is opened afresh each time, as at a start.
void BM_LoadPhoneList(benchmark::State& state) {
    BenchStore store(int(state.range(0)));
    phonelist::PhoneList list;
    for (auto _ : state) {
        core::Store opened(store.settingsFolder());
        phonelist::loadPhoneList(opened, list);
        benchmark::DoNotOptimize(list.table().RecordCount());
    }
}
BENCHMARK(BM_LoadPhoneList)->Arg(30)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SavePhoneList(benchmark::State& state) {
    BenchStore store(int(state.range(0)));
    phonelist::PhoneList list;
    phonelist::loadPhoneList(store.store(), list);
    for (auto _ : state)
        phonelist::savePhoneList(store.store(), list);
}
BENCHMARK(BM_SavePhoneList)->Arg(30)->Arg(5000)->Unit(benchmark::kMillisecond);

// Committing a cell edit in the main window, as the grid's editor does on Enter: the table,
// the grid's model, the "Last Updated" stamp and the background write scheduled.
void BM_CellEditCommit(benchmark::State& state) {
    BenchStore store(int(state.range(0)));
    phonelist::PhoneList list;
    phonelist::BackgroundStoreWriter storeWriter(
        list, store.services.store, ui::MainWindow::writeFailureNotice(store.services));
    ui::MainWindow form(list, store.services, storeWriter, workbook::Engine(), {});
    form.load();
    form.show();
    phonelist::PhoneListModel* model = tests::gridModelOf(form);
    const QModelIndex cell = model->index(int(state.range(0)) / 2, 3);
    int n = 0;
    for (auto _ : state)
        model->setData(cell, QStringLiteral("%1 Edited Street").arg(++n));
}
BENCHMARK(BM_CellEditCommit)->Arg(30)->Arg(5000)->Unit(benchmark::kMillisecond);

// What a background write takes from the main thread: the copy of the rows it writes.
void BM_CopyForBackgroundWrite(benchmark::State& state) {
    BenchStore store(int(state.range(0)));
    phonelist::PhoneList list;
    phonelist::loadPhoneList(store.store(), list);
    for (auto _ : state)
        benchmark::DoNotOptimize(phonelist::copyPhoneList(store.store(), list).values.size());
}
BENCHMARK(BM_CopyForBackgroundWrite)
    ->Arg(5000)
    ->Arg(65532)
    ->Unit(benchmark::kMillisecond);

} // namespace
