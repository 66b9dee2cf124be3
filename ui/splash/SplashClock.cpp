#include "ui/splash/SplashClock.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace ui {

namespace {

// Longer waits are cut into slices; the caller's loop joins them up.
constexpr std::chrono::milliseconds kLongestSlice{250};

} // namespace

SplashClock::~SplashClock() = default;

std::chrono::nanoseconds SplashClock::now() const {
    return std::chrono::steady_clock::now().time_since_epoch();
}

void SplashClock::processEventsFor(std::chrono::nanoseconds span) {
    const auto slice = std::clamp(std::chrono::ceil<std::chrono::milliseconds>(span),
                                  std::chrono::milliseconds(1), kLongestSlice);
    // The timer wakes the dispatcher when no other event comes. processEvents, unlike a nested
    // QEventLoop, keeps waiting properly even after the application was asked to quit.
    QTimer wakeUp;
    wakeUp.setSingleShot(true);
    wakeUp.setTimerType(Qt::PreciseTimer);
    wakeUp.start(slice);
    while (wakeUp.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace ui
