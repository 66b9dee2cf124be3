#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace core {
struct Services;
} // namespace core

namespace report {

// Seconds since midnight, in single precision, as the system timer gives them.
using TimeOfDay = std::function<float()>;

// The random source behind the working workbook's name. Re-seeding mixes the time of day
// into the state instead of restarting from it, so draws made within one tick of the
// clock still differ and a name clash never waits for the clock to move on.
class NameDraw {
public:
    NameDraw(quint64 state, TimeOfDay clock);
    // Seeded from the services' random source, re-seeded from their timer.
    explicit NameDraw(const core::Services& services);

    // Mixes the current time of day into the state.
    void reseed();
    // A value uniform in [0, 1).
    double next();
    // A digit from 1 to 9, from one draw.
    static int digitFrom(double u);

private:
    quint64 m_state;
    TimeOfDay m_clock;
};

} // namespace report
