/*
 * Keeps a separate code for each thread, starting at zero, without locks.
 */
#include "platform/base/lasterror.h"

namespace platform {

namespace {
thread_local std::uint32_t t_lastError = 0;
}

std::uint32_t lastError() {
    return t_lastError;
}

void setLastError(std::uint32_t code) {
    t_lastError = code;
}

} // namespace platform
