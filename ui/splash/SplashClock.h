#pragma once

#include <chrono>

namespace ui {

// The time source of the start-up picture's wait. The real one reads the monotonic clock, so
// a wait is unaffected by the wall clock being set or passing midnight, and it sleeps in the
// event dispatcher between events instead of spinning. Tests derive from it so that no test
// waits for seconds.
class SplashClock {
public:
    virtual ~SplashClock();

    // A reading of a clock that only goes forward.
    virtual std::chrono::nanoseconds now() const;
    // Delivers the events that arrive during the next `span`, sleeping while there are none.
    // It may return early; the caller reads the clock again.
    virtual void processEventsFor(std::chrono::nanoseconds span);
};

} // namespace ui
