#pragma once

// The scroll bars of a window with WS_VSCROLL or WS_HSCROLL (SetScrollInfo and its kin): ranges,
// page and position kept per window and bar, drawn in the window's frame, and clicks on them
// turned into WM_VSCROLL / WM_HSCROLL to the window itself, as the system's standard scroll bars.
//
// Threads: the window's thread.

#include "platform/window/types.h"

#include <cstdint>

namespace platform {

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;

// Scroll requests (the low word of WM_VSCROLL / WM_HSCROLL's wParam).
constexpr std::uint32_t SB_LINEUP = 0;
constexpr std::uint32_t SB_LINELEFT = 0;
constexpr std::uint32_t SB_LINEDOWN = 1;
constexpr std::uint32_t SB_LINERIGHT = 1;
constexpr std::uint32_t SB_PAGEUP = 2;
constexpr std::uint32_t SB_PAGELEFT = 2;
constexpr std::uint32_t SB_PAGEDOWN = 3;
constexpr std::uint32_t SB_PAGERIGHT = 3;
constexpr std::uint32_t SB_THUMBPOSITION = 4;
constexpr std::uint32_t SB_THUMBTRACK = 5;
constexpr std::uint32_t SB_TOP = 6;
constexpr std::uint32_t SB_LEFT = 6;
constexpr std::uint32_t SB_BOTTOM = 7;
constexpr std::uint32_t SB_RIGHT = 7;
constexpr std::uint32_t SB_ENDSCROLL = 8;

constexpr std::uint32_t SIF_RANGE = 0x0001;
constexpr std::uint32_t SIF_PAGE = 0x0002;
constexpr std::uint32_t SIF_POS = 0x0004;
constexpr std::uint32_t SIF_TRACKPOS = 0x0010;
constexpr std::uint32_t SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    std::uint32_t cbSize = sizeof(SCROLLINFO);
    std::uint32_t fMask = 0;
    int nMin = 0;
    int nMax = 0;
    std::uint32_t nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// Returns the new position (kept within nMin .. nMax - nPage + 1); redraws the bar when asked.
int setScrollInfo(Hwnd, int bar, const SCROLLINFO& info, bool redraw);
bool getScrollInfo(Hwnd, int bar, SCROLLINFO& info);
int setScrollPos(Hwnd, int bar, int pos, bool redraw);
int getScrollPos(Hwnd, int bar);

} // namespace platform

namespace platform::controls {

// Draws the window's scroll bars in its frame (called with the rest of the frame).
void paintScrollBars(Hwnd);
// A press at a client point of the window (outside the client area when on a bar): when it lies
// on a scroll bar, the window gets the scroll message and true comes back.
bool pressScrollBar(Hwnd, Point clientPoint);

// The vertical bar of a control that scrolls through lines or items: whether the window has one
// (WS_VSCROLL), and its range 0 .. `max`, page and position set and redrawn.
bool hasVerticalBar(Hwnd);
void setVerticalBar(Hwnd, int max, int page, int pos);

} // namespace platform::controls
