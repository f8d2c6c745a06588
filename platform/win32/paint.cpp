// Painting a window on Win32: the system's update regions and paint device contexts.

#include "platform/window/paint.h"

#include "platform/win32/windows.h"

#include "platform/win32/geometry.h"

namespace platform {

using win32::fromWin32;
using win32::toWin32;

bool invalidateRect(Hwnd window, const Rect* rect, bool erase) {
    RECT native{};
    if (rect)
        native = toWin32(*rect);
    return InvalidateRect(toWin32(window), rect ? &native : nullptr, erase);
}

bool validateRect(Hwnd window, const Rect* rect) {
    RECT native{};
    if (rect)
        native = toWin32(*rect);
    return ValidateRect(toWin32(window), rect ? &native : nullptr);
}

bool getUpdateRect(Hwnd window, Rect* rect, bool erase) {
    RECT native{};
    bool any = GetUpdateRect(toWin32(window), &native, erase);
    if (rect)
        *rect = fromWin32(native);
    return any;
}

PaintInfo beginPaint(Hwnd window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(toWin32(window), &paint);
    return {reinterpret_cast<std::uintptr_t>(dc), paint.fErase != FALSE, fromWin32(paint.rcPaint)};
}

// EndPaint uses the device context and the window of the paint structure; the rest of what
// BeginPaint filled in is bookkeeping of the caller's.
void endPaint(Hwnd window, const PaintInfo& info) {
    PAINTSTRUCT paint{};
    paint.hdc = reinterpret_cast<HDC>(info.dc);
    paint.fErase = info.erase;
    paint.rcPaint = toWin32(info.rect);
    EndPaint(toWin32(window), &paint);
}

} // namespace platform
