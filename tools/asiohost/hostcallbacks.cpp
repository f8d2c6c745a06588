/*
 * Gives the driver one shared table of callbacks and keeps the counts behind it. A buffer switch
 * is counted, passed to the host stream and, if asked for, confirmed to the driver. The driver
 * pointer, the flag and the counts are globals, so hostCallbacks has to be called before the
 * driver starts switching.
 */
#include "tools/asiohost/hostcallbacks.h"

#include "tools/asiohost/hoststream.h"

namespace asiohost {

namespace {

constexpr int32_t kEngineVersion = 2;

HostEvents g_events;
std::atomic<IASIO*> g_driver{nullptr};
std::atomic<bool> g_signalOutputReady{false};

void bufferSwitch(int32_t half, ASIOBool) {
    g_events.switches.fetch_add(1, std::memory_order_relaxed);
    hostStream().process(half);
    // Comes after process, because outputReady tells the driver that the half is filled.
    if (g_signalOutputReady.load(std::memory_order_relaxed))
        if (IASIO* driver = g_driver.load(std::memory_order_relaxed))
            driver->outputReady();
}

void sampleRateDidChange(ASIOSampleRate) {}

// Must list the same selectors that asioMessage handles, or the driver is told something untrue.
bool supported(int32_t selector) {
    switch (selector) {
    case kAsioSelectorSupported:
    case kAsioEngineVersion:
    case kAsioResetRequest:
    case kAsioResyncRequest:
    case kAsioLatenciesChanged:
        return true;
    default:
        return false;
    }
}

int32_t asioMessage(int32_t selector, int32_t value, void*, double*) {
    switch (selector) {
    case kAsioSelectorSupported:
        return supported(value) ? 1 : 0;
    case kAsioEngineVersion:
        return kEngineVersion;
    // Requests are only counted here; acting on them is left to whoever reads hostEvents.
    case kAsioResetRequest:
        g_events.resetRequests.fetch_add(1);
        return 1;
    case kAsioResyncRequest:
        g_events.resyncRequests.fetch_add(1);
        return 1;
    case kAsioLatenciesChanged:
        g_events.latencyChanges.fetch_add(1);
        return 1;
    default:
        // Buffer size changes, time info and time code: this host does not take them.
        return 0;
    }
}

ASIOCallbacks g_callbacks{bufferSwitch, sampleRateDidChange, asioMessage, nullptr};

} // namespace

// Replaces the driver and the flag but does not reset the counts, which run on from one call to
// the next.
ASIOCallbacks* hostCallbacks(IASIO* driver, bool signalOutputReady) {
    g_driver.store(driver);
    g_signalOutputReady.store(signalOutputReady);
    return &g_callbacks;
}

HostEvents& hostEvents() {
    return g_events;
}

} // namespace asiohost
