#pragma once

// The platform's callback types as the system's. They have the system's calling convention and
// argument sizes (platform/window/types.h) and differ only in the handle types, so a pointer of
// one calls correctly as the other. Include after "platform/win32/windows.h".

namespace platform::win32 {

// The plain function pointer in between keeps the compiler from warning about the two types.
template <typename To, typename From> To procedure(From from) {
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(from));
}

} // namespace platform::win32
