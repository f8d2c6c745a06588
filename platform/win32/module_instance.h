#pragma once

// The module the backend is linked into (the driver library, or the program): the instance its
// window classes are registered under. Include after "platform/win32/windows.h".

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace platform::win32 {

inline HINSTANCE moduleInstance() {
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

} // namespace platform::win32
