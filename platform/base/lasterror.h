#pragma once

// The calling thread's last error, as Windows keeps it: a call that fails sets it, a call that
// succeeds may leave it alone. Values are Windows error codes (platform/base/winerror.h).

#include <cstdint>

namespace platform {

std::uint32_t lastError();
void setLastError(std::uint32_t code);

} // namespace platform
