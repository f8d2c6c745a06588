#pragma once

// The host's side of the callbacks: counts buffer switches, signals outputReady when asked to, and
// answers the driver's asioMessage selectors it supports, recording reset, resync and latency-change
// requests for the report.
//
// Threads: bufferSwitch arrives on the driver's worker thread, asioMessage on any; the counts are
// atomic. One driver at a time per process, as the callbacks carry no context.

#include "platform/asio/asio.h"

#include <atomic>

namespace asiohost {

struct HostEvents {
    std::atomic<int64_t> switches{0};
    std::atomic<int32_t> resetRequests{0};
    std::atomic<int32_t> resyncRequests{0};
    std::atomic<int32_t> latencyChanges{0};
};

// The callbacks for `driver`; with `signalOutputReady` each switch ends with driver.outputReady().
ASIOCallbacks* hostCallbacks(IASIO* driver, bool signalOutputReady);
HostEvents& hostEvents();

} // namespace asiohost
