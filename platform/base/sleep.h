#pragma once

// Waiting and the millisecond clock.
//
// Threads: any thread.

#include <cstdint>

namespace platform {

// Suspends the calling thread for at least `milliseconds` (the role of Sleep). Messages are not
// processed meanwhile.
void sleepMs(std::uint32_t milliseconds);

// Milliseconds since the process started, wrapping at 2^32 (the role of GetTickCount).
std::uint32_t tickCount();

} // namespace platform
