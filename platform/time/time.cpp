/*
 * Takes the time from the test clock if that has one, else from the steady clock; sleeps are real.
 */
#include "platform/time/time.h"

#include "platform/time/testclock_internal.h"

#include <chrono>
#include <thread>

namespace platform {

std::uint32_t timeGetTime() {
    // Tests the optional, so a manual time of 0 still counts.
    if (auto manual = testClockNow())
        return *manual;
    auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    return static_cast<std::uint32_t>(ms); // wraps at 2^32 like the system counter
}

void sleepMs(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform
