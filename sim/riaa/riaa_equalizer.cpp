#include "sim/riaa/riaa_equalizer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace riaa {

namespace {

// Memory this small is silence; keeping it at zero avoids denormal arithmetic after long silence.
constexpr double kTiny = 1e-20;

// Rounded half away from zero, within range; without a library call on the way.
std::int16_t toSample(double v) {
    v = std::clamp(v, -32768.0, 32767.0);
    return static_cast<std::int16_t>(v + (v < 0 ? -0.5 : 0.5));
}

double flushed(double s) {
    return std::abs(s) < kTiny ? 0 : s;
}

} // namespace

void Equalizer::prepare(double rate) {
    m_c = design(rate);
    for (auto& s : m_state)
        std::fill(std::begin(s), std::end(s), 0.0);
}

// Both channels in one pass: their recursions are independent, so the processor overlaps them.
void Equalizer::process(const std::int16_t* in, std::int16_t* out, std::uint32_t frames) {
    const double b0 = m_c.b[0], b1 = m_c.b[1], b2 = m_c.b[2], b3 = m_c.b[3];
    const double a1 = m_c.a[1], a2 = m_c.a[2];
    double l1 = m_state[0][0], l2 = m_state[0][1], l3 = m_state[0][2];
    double r1 = m_state[1][0], r2 = m_state[1][1], r3 = m_state[1][2];
    for (std::uint32_t i = 0; i < frames; ++i) {
        double xl = in[2 * i], xr = in[2 * i + 1];
        double yl = b0 * xl + l1, yr = b0 * xr + r1;
        l1 = b1 * xl - a1 * yl + l2;
        r1 = b1 * xr - a1 * yr + r2;
        l2 = b2 * xl - a2 * yl + l3;
        r2 = b2 * xr - a2 * yr + r3;
        l3 = b3 * xl;
        r3 = b3 * xr;
        out[2 * i] = toSample(yl);
        out[2 * i + 1] = toSample(yr);
    }
    m_state[0][0] = flushed(l1), m_state[0][1] = flushed(l2), m_state[0][2] = flushed(l3);
    m_state[1][0] = flushed(r1), m_state[1][1] = flushed(r2), m_state[1][2] = flushed(r3);
}

} // namespace riaa
