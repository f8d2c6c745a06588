#pragma once

// Kernel handles between the platform's 32-bit values (platform/kernel/handle.h) and Win32
// HANDLEs. The system keeps kernel handle values within 32 bits on 64-bit Windows too, so a handle
// survives the round trip; the 32-bit INVALID_HANDLE_VALUE widens to the system's. Include after
// "platform/win32/windows.h".

#include <cstdint>

namespace platform::win32 {

inline HANDLE win32Handle(std::uint32_t handle) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(static_cast<std::int32_t>(handle)));
}

inline std::uint32_t platformHandle(HANDLE handle) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(handle));
}

} // namespace platform::win32
