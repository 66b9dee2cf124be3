/*
 * Times the list's editing commands and its search at the largest size the list allows. fullList
 * makes the same table for each benchmark, and Listeners attaches what the sort benchmarks vary:
 * who has to follow the change. The commands run through a QUndoStack, where push carries a
 * command out at once and undo takes it back; one of the two is timed and the other restores the
 * start with the timer paused.
 */
#include "core/Dialogs.h"
#include "phonelist/editing/ListCommands.h"
#include "phonelist/editing/ListFinder.h"
#include "phonelist/editing/PhoneListModel.h"
#include "phonelist/model/PhoneListTable.h"
#include "phonelist/store/PhoneListStore.h"
#include "tests/support/SampleRows.h"

#include <QRandomGenerator>
#include <QTableView>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A full list: the sample rows in a shuffled order, each made unique by a number inside its
// texts, some cells empty, some names accented.
std::unique_ptr<phonelist::RecordSet> fullList() {
    static const char* const accented[] = {"Ødegård", "Müller", "Éluard", "Łukasiewicz", "Núñez"};
    auto set = phonelist::createPhoneListTable();
    // A fixed seed gives the same list in every run, so that timings can be compared.
    QRandomGenerator random(16);
    for (int r = 0; r < phonelist::kMaxRows; ++r) {
        set->AddNew();
        const auto& sample = tests::kSampleRows[random.bounded(tests::kSampleRowCount)];
        // A sample row has 8 texts, so kColumnCount must not be larger than that.
        for (int c = 0; c < phonelist::kColumnCount; ++c) {
            QString text = QString::fromUtf8(sample[c]);
            // About one row in five gets an accented name, which makes the sort compare more than
            // plain ASCII.
            if (c == 0 && random.bounded(5) == 0)
                text = QString::fromUtf8(accented[random.bounded(5)]);
            if (!text.isEmpty())
                text += QStringLiteral(" %1").arg(random.bounded(100000));
            set->SetValueAt(r, c, text);
        }
    }
    set->SetCurrentPosition(phonelist::kMaxRows / 2);
    return set;
}

// What listens to the list: nothing, the grid's model, or the model shown in a table view.
struct Listeners {
    // The kinds build on each other: 2 also makes the model of 1. The set must outlive this
    // object, as the model works on it.
    explicit Listeners(phonelist::RecordSet& set, int kind) {
        if (kind >= 1) {
            model = std::make_unique<phonelist::PhoneListModel>(core::unattended());
            model->setRecordSet(&set);
        }
        if (kind >= 2) {
            view = std::make_unique<QTableView>();
            view->setModel(model.get());
            view->resize(540, 260);
            view->show();
        }
    }
    std::unique_ptr<phonelist::PhoneListModel> model;
    // Declared after the model and so destroyed before it, while the model it shows still exists.
    std::unique_ptr<QTableView> view;
};

// Given to the sort explicitly, so that its order does not follow the default locale.
const QLocale kLocale(QLocale::English, QLocale::UnitedKingdom);

void BM_SortFullList(benchmark::State& state) {
    auto set = fullList();
    Listeners listeners(*set, int(state.range(0)));
    QUndoStack stack;
    int column = 0;
    for (auto _ : state) {
        stack.push(new phonelist::SortCommand(*set, column, Qt::AscendingOrder, kLocale));
        state.PauseTiming();
        // Brings back the shuffled order, so that no sort starts from an already sorted list.
        stack.undo();
        // With 8 columns the five iterations sort by columns 0, 3, 6, 1 and 4.
        column = (column + 3) % phonelist::kColumnCount;
        state.ResumeTiming();
    }
    state.counters["rows"] = set->RecordCount();
}
BENCHMARK(BM_SortFullList)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoSortOfFullList(benchmark::State& state) {
    auto set = fullList();
    Listeners listeners(*set, int(state.range(0)));
    QUndoStack stack;
    for (auto _ : state) {
        state.PauseTiming();
        // The sort only prepares the undo, so it runs with the timer paused.
        stack.push(new phonelist::SortCommand(*set, 0, Qt::DescendingOrder, kLocale));
        state.ResumeTiming();
        stack.undo();
    }
    state.counters["rows"] = set->RecordCount();
}
BENCHMARK(BM_UndoSortOfFullList)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

// The longest search there is: every cell of a full list tried, nothing found.
void BM_FindNothingInFullList(benchmark::State& state) {
    auto set = fullList();
    phonelist::ListFinder finder(*set);
    for (auto _ : state)
        benchmark::DoNotOptimize(finder.findNext(QStringLiteral("Zyx"), {0, 0}).found);
}
BENCHMARK(BM_FindNothingInFullList)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InsertRowInFullList(benchmark::State& state) {
    auto set = fullList();
    set->SetCurrentPosition(0);
    // The list is at its maximum, so one row has to go to make room. The undo in the loop frees
    // that place again for the next insertion.
    set->Delete();
    QUndoStack stack;
    for (auto _ : state) {
        stack.push(new phonelist::InsertRowCommand(*set, 1));
        state.PauseTiming();
        stack.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertRowInFullList)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
