#pragma once

// Milliseconds. timeGetTime counts from an arbitrary start and wraps at 2^32, as the multimedia
// timer does. While the test clock is enabled it returns the test clock's value instead.
//
// Threads: any thread.

#include <cstdint>

namespace platform {

std::uint32_t timeGetTime();
// Real time, also while the test clock is enabled.
void sleepMs(std::uint32_t milliseconds);

} // namespace platform
