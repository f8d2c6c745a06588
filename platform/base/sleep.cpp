/*
 * Sleeps, and counts milliseconds on the steady clock, so changing the system time does not move
 * the count.
 */
#include "platform/base/sleep.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
// Static initialisation sets the zero point.
const auto g_processStart = std::chrono::steady_clock::now();
}

void sleepMs(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint32_t tickCount() {
    auto elapsed = std::chrono::steady_clock::now() - g_processStart;
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

} // namespace platform
