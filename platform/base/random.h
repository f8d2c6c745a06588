#pragma once

// The process's pseudo-random generator (the roles of srand and rand): 15-bit draws, 0 to 32767,
// from one sequence shared by the whole process. The same seed always gives the same draws.
//
// Threads: any thread; each draw steps the shared sequence atomically.

#include <cstdint>

namespace platform {

constexpr int kRandMax = 0x7FFF;

void seedRandom(std::uint32_t seed);
int random15();

} // namespace platform
