#pragma once

// What the interface's own hardware adds to a loopback, from a frame entering the output stream to
// its return on the input stream, beyond the start level the library asks for: the converters'
// filters and the bus frames on either side, about 3 ms. In frames of the rate, as the hardware
// was measured: 130 at 32 kHz, 133 at 44.1 kHz, 141 at 48 kHz and 178 at 88.2 and 96 kHz.
// Pure; any thread.

#include <cstdint>

namespace sim {

constexpr uint32_t converterDelayFrames(uint32_t rate) {
    if (rate <= 32000)
        return 130;
    if (rate <= 44100)
        return 133;
    if (rate <= 48000)
        return 141;
    return 178;
}

} // namespace sim
