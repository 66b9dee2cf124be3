#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace phonelistreport {

// Seconds since midnight, in single precision, as the system timer gives them.
using TimeOfDay = std::function<float()>;
float systemTimer();

// The random source behind the working workbook's name. Re-seeding mixes the time of day
// into the state instead of restarting from it, so draws made within one tick of the
// clock still differ and a name clash never waits for the clock to move on.
class NameDraw {
public:
    NameDraw(quint64 state, TimeOfDay clock);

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

// The draw the generation run uses; made on first use with a state from the system's
// random source and the system timer.
NameDraw& nameDraw();
// Tests fix the starting state and the clock.
void setNameDrawForTests(quint64 state, TimeOfDay clock);
// Forgets a fixed draw, so the next use makes a fresh one.
void resetNameDraw();

} // namespace phonelistreport
