#pragma once

// Points, rectangles, window handles and queued messages between the platform's records and the
// system's. Include after
// "platform/win32/windows.h".

#include <cstdint>

namespace platform::win32 {

inline RECT toWin32(const Rect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

inline Rect fromWin32(const RECT& r) {
    return {static_cast<std::int32_t>(r.left), static_cast<std::int32_t>(r.top),
            static_cast<std::int32_t>(r.right), static_cast<std::int32_t>(r.bottom)};
}

inline POINT toWin32(Point p) {
    return {p.x, p.y};
}

inline Point fromWin32(POINT p) {
    return {static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
}

inline HWND toWin32(Hwnd window) {
    return reinterpret_cast<HWND>(window);
}

inline Hwnd fromWin32(HWND window) {
    return reinterpret_cast<Hwnd>(window);
}

inline MSG toWin32(const Msg& m) {
    MSG native{};
    native.hwnd = toWin32(m.hwnd);
    native.message = m.message;
    native.wParam = m.wParam;
    native.lParam = m.lParam;
    native.time = m.time;
    native.pt = toWin32(m.pt);
    return native;
}

inline Msg fromWin32(const MSG& native) {
    return {fromWin32(native.hwnd),
            native.message,
            native.wParam,
            native.lParam,
            static_cast<std::uint32_t>(native.time),
            fromWin32(native.pt)};
}

} // namespace platform::win32
