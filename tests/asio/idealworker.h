#pragma once

// An ideal streaming worker for a driver object, run on the test's own thread: the test clock moves
// a millisecond at a time, and each transfer the device reports wakes the engine at once. What
// streams so depends only on the figures of the device, the mode and the buffer size, never on
// how loaded the machine is.

#include "platform/machine/device_streams.h"
#include "tests/asio/enginehost.h"

#include <cstdint>

namespace arcus_test {

struct IdealRun {
    int switches = 0;
    int64_t deviceFrames = 0;          // the frames the device clock ran
    platform::StreamGlitches glitches; // heard during the run
    bool discarded = false;            // the device asked the library to drop output it had missed
};

// The driver's buffers exist; streams for `ms` of device time from the device's start, or until the
// first glitch or discard when asked, then stops.
IdealRun streamIdeally(KzAsioDriver& driver, sim::SimDevice& device, uint32_t ms, bool untilMissed = false);

} // namespace arcus_test
