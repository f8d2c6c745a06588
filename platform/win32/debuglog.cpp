// Debug output on Win32: the system's debugger output, echoed to standard error on request.

#include "platform/debuglog/debuglog.h"

#include "platform/win32/windows.h"

#include <atomic>
#include <cstdio>

namespace platform {

namespace {

std::atomic<bool> g_echo{false};

} // namespace

void outputDebugString(const std::string& text) {
    OutputDebugStringA(text.c_str());
    if (g_echo.load(std::memory_order_relaxed)) {
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    }
}

void setDebugEcho(bool toStandardError) {
    g_echo.store(toStandardError, std::memory_order_relaxed);
}

} // namespace platform
