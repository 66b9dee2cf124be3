#pragma once

#include "core/Dialogs.h"
#include "core/ProcessList.h"
#include "core/SettingsStore.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <memory>

class QUrl;

namespace core {

// What the program asks of the world around it: the time, chance, the running processes, its
// folder and settings, the user, the desktop's browser and its own end. main() builds the real
// ones and hands them to what needs them; tests build their own.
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
    core::ProcessLister listProcesses;
    // Opens an address in the desktop's browser; false when it cannot.
    std::function<bool(const QUrl&)> openUrl;
    // Ends the program: what closing the preview window does last.
    std::function<void()> endProgram;
    // The folder the program runs from, without a trailing separator: the start-up pictures,
    // the skin and the hand cursor are looked for there, and a build tree around it makes a
    // development run.
    QString programFolder;
    // Where the program keeps its settings and its list, shared by every copy of the services.
    std::shared_ptr<core::Store> store;
    // Where every question and message goes. Not owned: the seam outlives the services.
    std::reference_wrapper<core::DialogSeam> dialogs = core::unattended();
};

// The system's clock, a draw seeded from the seconds since midnight at each call, the process
// table, the user's settings store, the folder of the program's executable and an end that
// leaves the application's event loop. Opening addresses and showing dialogs are the
// desktop's business: openUrl opens nothing and the dialogs are answered unattended until the
// program puts its own in.
Services system();

// The draw for a given seed.
int drawFromSeed(std::uint32_t seed);

} // namespace core
