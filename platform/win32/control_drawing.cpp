// What controls and skinned controls draw with on Win32 (user32, gdi32): text metrics, copying
// pixels between DCs, window DCs, the system's colours, control faces and window scroll bars.

#include "platform/controls/draw3d.h"
#include "platform/controls/scrollbar.h"
#include "platform/gdi/blit.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/text.h"
#include "platform/gdi/window_surface.h"

#include "platform/win32/windows.h"

#include "platform/win32/gdi.h"
#include "platform/win32/geometry.h"

namespace platform {

using win32::fromWin32;
using win32::toWin32;

bool getTextMetrics(DcHandle dc, TextMetric& metrics) {
    TEXTMETRICA native{};
    if (!GetTextMetricsA(toWin32(dc), &native))
        return false;
    metrics = {static_cast<int>(native.tmHeight), static_cast<int>(native.tmAscent),
               static_cast<int>(native.tmDescent), static_cast<int>(native.tmAveCharWidth),
               static_cast<int>(native.tmMaxCharWidth)};
    return true;
}

bool bitBlt(DcHandle dst, int x, int y, int width, int height, DcHandle src, int xSrc, int ySrc,
            std::uint32_t rop) {
    return BitBlt(toWin32(dst), x, y, width, height, toWin32(src), xSrc, ySrc, rop);
}

DcHandle getDC(Hwnd window) {
    return reinterpret_cast<DcHandle>(GetDC(toWin32(window)));
}

DcHandle getWindowDC(Hwnd window) {
    return reinterpret_cast<DcHandle>(GetWindowDC(toWin32(window)));
}

bool releaseDC(Hwnd window, DcHandle dc) {
    return ReleaseDC(toWin32(window), toWin32(dc));
}

std::uint32_t getSysColor(int index) {
    return GetSysColor(index);
}

bool drawEdge(DcHandle dc, Rect& rect, std::uint32_t edge, std::uint32_t flags) {
    RECT native = toWin32(rect);
    BOOL done = DrawEdge(toWin32(dc), &native, edge, flags);
    rect = fromWin32(native);
    return done;
}

bool drawFocusRect(DcHandle dc, const Rect& rect) {
    RECT native = toWin32(rect);
    return DrawFocusRect(toWin32(dc), &native);
}

bool frameRect(DcHandle dc, const Rect& rect, GdiHandle brush) {
    RECT native = toWin32(rect);
    return FrameRect(toWin32(dc), &native, static_cast<HBRUSH>(toWin32(brush)));
}

bool drawFrameControl(DcHandle dc, const Rect& rect, std::uint32_t kind, std::uint32_t state) {
    RECT native = toWin32(rect);
    return DrawFrameControl(toWin32(dc), &native, kind, state);
}

int setScrollInfo(Hwnd window, int bar, const platform::SCROLLINFO& info, bool redraw) {
    ::SCROLLINFO native{};
    native.cbSize = sizeof native;
    native.fMask = info.fMask;
    native.nMin = info.nMin;
    native.nMax = info.nMax;
    native.nPage = info.nPage;
    native.nPos = info.nPos;
    native.nTrackPos = info.nTrackPos;
    return SetScrollInfo(toWin32(window), bar, &native, redraw);
}

bool getScrollInfo(Hwnd window, int bar, platform::SCROLLINFO& info) {
    ::SCROLLINFO native{};
    native.cbSize = sizeof native;
    native.fMask = info.fMask;
    if (!GetScrollInfo(toWin32(window), bar, &native))
        return false;
    info.nMin = native.nMin;
    info.nMax = native.nMax;
    info.nPage = native.nPage;
    info.nPos = native.nPos;
    info.nTrackPos = native.nTrackPos;
    return true;
}

int setScrollPos(Hwnd window, int bar, int pos, bool redraw) {
    return SetScrollPos(toWin32(window), bar, pos, redraw);
}

int getScrollPos(Hwnd window, int bar) {
    return GetScrollPos(toWin32(window), bar);
}

} // namespace platform
