#pragma once

#include <cstdint>
#include <optional>

namespace platform {

// The test clock's value while it is enabled.
std::optional<std::uint32_t> testClockNow();

} // namespace platform
