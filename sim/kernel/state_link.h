#pragma once

// A device whose lasting state lives outside the process (in the machine, sim/world/) is served
// through its link: the link brings the device up to date before a request that reads lasting
// state, and writes the state back after a request that may change it.
//
// Threads: request threads of any program; a link serialises its own work. The device calls it
// without holding its own lock.

#include <cstdint>
#include <functional>

namespace sim {

class SimDevice;

class StateLink {
public:
    virtual ~StateLink() = default;
    // Runs `request` (which takes the device lock itself) and returns its result.
    virtual uint32_t serve(SimDevice& device, bool mayChange, const std::function<uint32_t()>& request) = 0;
};

} // namespace sim
