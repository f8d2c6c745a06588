#pragma once

// Device contexts and drawing objects between the platform's handles and the system's. Include
// after "platform/win32/windows.h".

namespace platform::win32 {

inline HDC toWin32(DcHandle dc) {
    return reinterpret_cast<HDC>(dc);
}

inline HGDIOBJ toWin32(GdiHandle object) {
    return reinterpret_cast<HGDIOBJ>(object);
}

inline GdiHandle fromWin32(HGDIOBJ object) {
    return reinterpret_cast<GdiHandle>(object);
}

} // namespace platform::win32
