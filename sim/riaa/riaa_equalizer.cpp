/*
 * Filters each stereo channel on its own and carries three memory values per channel from one
 * process call to the next, so a stream may be cut into blocks of any size; prepare must run
 * first, as zero coefficients give silence.
 */
#include "sim/riaa/riaa_equalizer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace riaa {

namespace {

// Memory this small is silence; keeping it at zero avoids denormal arithmetic after long silence.
constexpr double kTiny = 1e-20;

std::int16_t toSample(double v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

} // namespace

void Equalizer::prepare(double rate) {
    m_c = design(rate);
    for (auto& s : m_state)
        std::fill(std::begin(s), std::end(s), 0.0);
}

void Equalizer::process(const std::int16_t* in, std::int16_t* out, std::uint32_t frames) {
    const double b0 = m_c.b[0], b1 = m_c.b[1], b2 = m_c.b[2], b3 = m_c.b[3];
    const double a1 = m_c.a[1], a2 = m_c.a[2];
    for (int ch = 0; ch < 2; ++ch) {
        double s1 = m_state[ch][0], s2 = m_state[ch][1], s3 = m_state[ch][2];
        for (std::uint32_t i = 0; i < frames; ++i) {
            // Read before the same slot is written, so in and out may be the same buffer.
            double x = in[2 * i + ch];
            double y = b0 * x + s1;
            // s1 needs the old s2, and s2 the old s3, so these updates keep their order.
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y + s3;
            s3 = b3 * x;
            out[2 * i + ch] = toSample(y);
        }
        m_state[ch][0] = std::abs(s1) < kTiny ? 0 : s1;
        m_state[ch][1] = std::abs(s2) < kTiny ? 0 : s2;
        m_state[ch][2] = std::abs(s3) < kTiny ? 0 : s3;
    }
}

} // namespace riaa
