#pragma once

// The RIAA playback equaliser running over interleaved 16-bit stereo frames: one filter per
// channel (riaa_design.h) in transposed direct form, in double precision, rounded and kept within
// the 16-bit range on the way out.
//
// Threads: prepare on the controlling thread while nothing streams; process on the streaming
// thread, which it allocates nothing on and takes no lock.

#include "sim/riaa/riaa_design.h"

#include <cstdint>

namespace riaa {

class Equalizer {
public:
    // Designs for `rate` and clears the filters' memory.
    void prepare(double rate);
    void process(const std::int16_t* in, std::int16_t* out, std::uint32_t frames);

private:
    Coefficients m_c{};
    double m_state[2][3] = {};
};

} // namespace riaa
