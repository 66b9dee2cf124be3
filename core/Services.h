#pragma once

#include "core/ProcessList.h"

#include <QDateTime>

#include <cstdint>
#include <functional>

class QUrl;

// What the program asks of the world around it: the time, chance, the running processes and
// the desktop's browser. main() builds the real ones and hands them to what needs them;
// tests build their own.
struct Services {
    // The local date and time.
    std::function<QDateTime()> clock;
    // A whole number from 1 to 100.
    std::function<int()> drawPercent;
    // A fresh 64-bit random value.
    std::function<quint64()> randomSeed;
    // Milliseconds on a clock that only goes forward, for telling how long something lasts.
    std::function<qint64()> steadyMilliseconds;
    // Seconds since midnight, in single precision, as the system timer gives them.
    std::function<float()> timeOfDay;
    // Every process the system shows.
    processes::ProcessLister listProcesses;
    // Opens an address in the desktop's browser; false when it cannot.
    std::function<bool(const QUrl&)> openUrl;
};

namespace services {

// The system's clock, a draw seeded from the seconds since midnight at each call, and the
// process table. Opening addresses is the desktop's business: openUrl is left for the
// program to set, and opens nothing until it does.
Services system();

// The draw for a given seed.
int drawFromSeed(std::uint32_t seed);

} // namespace services
