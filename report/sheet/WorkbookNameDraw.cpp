/*
 * Produces a repeatable sequence of numbers from a seed, which the time of day can stir, and maps
 * them to digits.
 */
#include "report/sheet/WorkbookNameDraw.h"

#include "core/Services.h"

#include <bit>
#include <cmath>

namespace report {
namespace {

constexpr quint64 kGoldenGamma = 0x9E3779B97F4A7C15ull;

// A 64-bit finaliser: every input bit affects every output bit.
quint64 mix(quint64 z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

NameDraw::NameDraw(quint64 state, TimeOfDay clock) : m_state(state), m_clock(std::move(clock)) {}

NameDraw::NameDraw(const core::Services& services)
    : NameDraw(services.randomSeed(), services.timeOfDay) {}

void NameDraw::reseed() {
    const quint64 bits = std::bit_cast<quint32>(m_clock());
    // Mixing in the old state keeps two reseeds at the same time from simply restarting the
    // sequence.
    m_state = mix(m_state ^ (bits | bits << 32)) + kGoldenGamma;
}

double NameDraw::next() {
    m_state += kGoldenGamma;
    // Keeps the top 53 bits, a double's precision, so the result is at least 0 and below 1.
    return double(mix(m_state) >> 11) * 0x1.0p-53;
}

int NameDraw::digitFrom(double u) {
    // Gives 1 to 9: 0 becomes 1 and 0.5 becomes 5.
    return int(std::floor(u * 9.0)) + 1;
}

} // namespace report
