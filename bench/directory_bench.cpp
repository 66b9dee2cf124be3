/*
 * Times directory::readDirectory against two servers that the program starts itself. Each
 * benchmark first asks whether its server runs, which on first use also starts and fills it,
 * outside the timed loop. readAll then repeats the read and checks the number of people each time.
 */
#include "directory/DirectorySource.h"
#include "tests/support/DirectoryServers.h"

#include <benchmark/benchmark.h>

#include <memory>

// Reading 5,000 people from a local slapd and a local Radicale. The wall time is the whole
// read; the CPU time is the program's own share, the servers' work and the waiting excluded.
namespace {

constexpr int kPeople = 5000;
const QString kBase = QStringLiteral("dc=bench,dc=test");

tests::SlapdServer& slapd() {
    // Made at the first call and kept until the program ends, so repeated runs share one filled
    // server.
    static const auto server = std::make_unique<tests::SlapdServer>(
        QList<tests::SlapdServer::Database>{{kBase, tests::numberedPeople(kPeople), true}}, false);
    return *server;
}

tests::RadicaleServer& radicale() {
    static const auto server = [] {
        auto made = std::make_unique<tests::RadicaleServer>(QStringList{QStringLiteral("bench")});
        made->putCards(QStringLiteral("bench"), QStringLiteral("people"),
                       tests::numberedPeople(kPeople));
        return made;
    }();
    return *server;
}

void readAll(benchmark::State& state, const directory::DirectoryLogin& login) {
    for (auto _ : state) {
        const phonelist::ContactRows people = directory::readDirectory(login);
        // A short read must not pass as a fast one. SkipWithError does not leave the loop by
        // itself, so the return does.
        if (people.size() != kPeople) {
            state.SkipWithError("not all people were read");
            return;
        }
        benchmark::DoNotOptimize(people.data());
    }
    state.counters["people"] = kPeople;
}

void BM_ReadLdapDirectory(benchmark::State& state) {
    if (!slapd().isRunning()) {
        state.SkipWithError("slapd did not start");
        return;
    }
    readAll(state, {slapd().ldapUrl(kBase), {}, {}, {}});
}
// The wall clock decides how many iterations run, as the CPU time leaves out the waiting.
BENCHMARK(BM_ReadLdapDirectory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadCardDavAddressBook(benchmark::State& state) {
    if (!radicale().isRunning()) {
        state.SkipWithError("Radicale did not start");
        return;
    }
    readAll(state, {radicale().url(QStringLiteral("/bench/people/")),
                    QStringLiteral("bench"),
                    tests::RadicaleServer::passwordOf(QStringLiteral("bench")),
                    {}});
}
BENCHMARK(BM_ReadCardDavAddressBook)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
