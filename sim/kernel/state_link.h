#pragma once

// A device whose lasting state lives outside the process (in the machine, sim/world/) is served
// through its link: the link brings the device up to date before a request that reads lasting
// state, and writes the state back after a request that may change it. The link also holds the
// device's claim on streaming across every program that shares the device, with its glitch
// counts.
//
// Threads: request threads of any program, and the world's watcher for glitch reports; a link
// serialises its own work. The device calls it without holding its own lock.

#include "platform/machine/device_streams.h"

#include <cstdint>
#include <functional>

namespace sim {

class SimDevice;

class StateLink {
public:
    virtual ~StateLink() = default;
    // Runs `request` (which takes the device lock itself) and returns its result; when the device
    // has left the world the link keeps it in (unplugged, or back in another mode), runs nothing
    // and returns ERROR_DEVICE_NOT_CONNECTED.
    virtual uint32_t serve(SimDevice& device, bool mayChange, const std::function<uint32_t()>& request) = 0;
    // False while another program streams the device. The counts are the device's own so far;
    // what the link reports afterwards counts from the program's first claim.
    virtual bool claimStreaming(const platform::StreamGlitches& counted) = 0;
    // Streaming here has ended, with the device's counts.
    virtual void releaseStreaming(const platform::StreamGlitches& counted) = 0;
    // While streaming here: the device's counts so far, for other programs to see.
    virtual void reportGlitches(const platform::StreamGlitches& counted) = 0;
};

} // namespace sim
