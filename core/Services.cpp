/*
 * Ties each entry of Services to the running system: the functions ask it afresh at each call,
 * while the folder and the store are settled once, when system() runs.
 */
#include "core/Services.h"

#include "core/ProgramPaths.h"

#include <chrono>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTime>
#include <QUrl>

#include <random>

namespace core {

Services system() {
    Services system;
    system.clock = [] { return QDateTime::currentDateTime(); };
    system.drawPercent = [] {
        // Whole seconds are the seed, so two draws within the same second give the same number.
        return drawFromSeed(std::uint32_t(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    };
    system.randomSeed = [] { return QRandomGenerator::system()->generate64(); };
    system.steadyMilliseconds = [] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    system.timeOfDay = [] { return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f; };
    system.listProcesses = [] { return core::listProcesses(); };
    system.openUrl = [](const QUrl&) { return false; };
    system.endProgram = [] { QCoreApplication::exit(0); };
    system.programFolder = core::programFolder();
    system.store = std::make_shared<core::Store>();
    return system;
}

int drawFromSeed(std::uint32_t seed) {
    std::mt19937 generator(seed);
    const double fraction = std::uniform_real_distribution<double>(0.0, 1.0)(generator);
    // A fraction of 0.5 gives int(50.0) + 1 = 51; the bound keeps a fraction rounded up to 1.0
    // from giving 101.
    return qBound(1, int(fraction * 100) + 1, 100);
}

} // namespace core
