#pragma once

// The per-thread "last error" code of the system calls that report failure by a false, zero or null
// result. Each thread sees only the codes set by the calls it made itself.

#include <cstdint>

namespace platform {

inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_TIMEOUT = 1460;

std::uint32_t getLastError();
void setLastError(std::uint32_t code);

} // namespace platform
