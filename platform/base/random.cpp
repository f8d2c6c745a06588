/*
 * Steps a linear congruential generator in one atomic.
 */
#include "platform/base/random.h"

#include <atomic>

namespace platform {

namespace {

// A process starts as if seeded with 1.
std::atomic<std::uint32_t> g_state{1};

constexpr std::uint32_t step(std::uint32_t state) {
    return state * 1103515245u + 12345u;
}

} // namespace

void seedRandom(std::uint32_t seed) {
    g_state.store(seed, std::memory_order_relaxed);
}

int random15() {
    std::uint32_t old = g_state.load(std::memory_order_relaxed);
    // A failed exchange reloads old, so each draw uses the state it advanced.
    while (!g_state.compare_exchange_weak(old, step(old), std::memory_order_relaxed))
        ;
    // From state 1 the next is 1103527590, giving 16838.
    return int((step(old) >> 16) & kRandMax);
}

} // namespace platform
