/*
 * Stores range, page and position for each window's two bars in one map guarded by g_mutex, and
 * paints and hit-tests the vertical bar from those values. Setters merge the masked fields, clamp
 * the position and then repaint outside the lock. Painting and pressing share the same geometry
 * helpers, so a click is judged against the thumb as drawn. A press doesn't move the position
 * itself: it sends WM_VSCROLL, and the position changes when setScrollInfo is next called.
 */
#include "platform/controls/scrollbar.h"

#include "platform/controls/control_base.h"
#include "platform/controls/draw3d.h"
#include "platform/gdi/syscolor.h"
#include "platform/gdi/window_surface.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {

namespace {

constexpr int kBar = 16;

struct Bars {
    SCROLLINFO bar[2];
};

std::mutex g_mutex;
std::map<Hwnd, Bars> g_bars;

// Forgets bars of windows that are gone; the caller holds g_mutex.
SCROLLINFO& barLocked(Hwnd hwnd, int bar) {
    std::erase_if(g_bars, [](const auto& entry) { return !isWindow(entry.first); });
    // A window seen for the first time gets zeroed bars here. The reference points into the shared
    // map, so use it only while the lock is held.
    return g_bars[hwnd].bar[bar == SB_HORZ ? 0 : 1];
}

int clampPos(const SCROLLINFO& info, int pos) {
    int page = static_cast<int>(info.nPage);
    // The last page ends at nMax: with 0..99 and a page of 10 the highest position is 90. A page
    // larger than the range would put that below nMin, so nMin wins.
    int highest = info.nMax - std::max(page - 1, 0);
    return std::clamp(pos, info.nMin, std::max(highest, info.nMin));
}

void redrawFrame(Hwnd hwnd) {
    controls::paintScrollBars(hwnd);
}

} // namespace

int setScrollInfo(Hwnd hwnd, int bar, const SCROLLINFO& info, bool redraw) {
    int pos = 0;
    {
        std::lock_guard lock(g_mutex);
        SCROLLINFO& kept = barLocked(hwnd, bar);
        if (info.fMask & SIF_RANGE) {
            kept.nMin = info.nMin;
            kept.nMax = info.nMax;
        }
        if (info.fMask & SIF_PAGE)
            kept.nPage = info.nPage;
        if (info.fMask & SIF_POS)
            kept.nPos = info.nPos;
        // Clamped even when no position was passed, because a new range or page can leave the old
        // position out of bounds.
        kept.nPos = clampPos(kept, kept.nPos);
        pos = kept.nPos;
    }
    // The lock must be released by now: painting calls getScrollInfo, which takes the same
    // non-recursive mutex and would deadlock.
    if (redraw)
        redrawFrame(hwnd);
    return pos;
}

bool getScrollInfo(Hwnd hwnd, int bar, SCROLLINFO& info) {
    if (!isWindow(hwnd))
        return false;
    std::lock_guard lock(g_mutex);
    const SCROLLINFO& kept = barLocked(hwnd, bar);
    // The caller's mask selects what is filled in; the other fields keep the values they came
    // with.
    std::uint32_t mask = info.fMask;
    if (mask & SIF_RANGE) {
        info.nMin = kept.nMin;
        info.nMax = kept.nMax;
    }
    if (mask & SIF_PAGE)
        info.nPage = kept.nPage;
    if (mask & SIF_POS)
        info.nPos = kept.nPos;
    // No separate drag position is stored, so the tracking position equals the current one.
    if (mask & SIF_TRACKPOS)
        info.nTrackPos = kept.nPos;
    return true;
}

int setScrollPos(Hwnd hwnd, int bar, int pos, bool redraw) {
    // Read before the update, since setScrollInfo returns the new position and this function the
    // old one.
    int previous = getScrollPos(hwnd, bar);
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    setScrollInfo(hwnd, bar, info, redraw);
    return previous;
}

int getScrollPos(Hwnd hwnd, int bar) {
    SCROLLINFO info;
    info.fMask = SIF_POS;
    return getScrollInfo(hwnd, bar, info) ? info.nPos : 0;
}

} // namespace platform

namespace platform::controls {

namespace {

// The vertical bar's rectangle in window coordinates (0, 0 the outer corner), empty without one.
Rect verticalBar(Hwnd hwnd, Rect* client) {
    Rect outer, clientRect;
    getWindowRect(hwnd, &outer);
    getClientRect(hwnd, &clientRect);
    Point origin;
    clientToScreen(hwnd, &origin);
    // The client area's offset inside the window, which carries client coordinates over to window
    // coordinates.
    int left = origin.x - outer.left;
    int top = origin.y - outer.top;
    if (client)
        *client = offsetRect(clientRect, left, top);
    if (!(styleOf(hwnd) & WS_VSCROLL))
        return {};
    // The bar lies just outside the client area, against its right edge and as tall as it is.
    return {left + clientRect.right, top, left + clientRect.right + kBar, top + clientRect.bottom};
}

struct Thumb {
    Rect rect;
    int track = 0; // the length the thumb moves in
};

// Example: a bar 232 high has a track of 200. With 0..99, page 10 and position 45 the thumb is 20
// long and sits 180 * 45 / 90 = 90 into the track; at position 90 it reaches the end. The length
// has a floor of 8 so that long ranges keep a visible thumb.
Thumb thumbOf(const Rect& bar, const SCROLLINFO& info) {
    int track = bar.height() - 2 * kBar;
    int range = std::max(info.nMax - info.nMin + 1, 1);
    int page = info.nPage ? static_cast<int>(info.nPage) : 1;
    int length = std::clamp(track * page / range, 8, std::max(track, 8));
    int movable = range - std::max(page, 1);
    // When the page covers the whole range there is nothing to move through, and this check also
    // avoids dividing by zero.
    int offset = movable > 0 ? (track - length) * (info.nPos - info.nMin) / movable : 0;
    int top = bar.top + kBar + offset;
    return {{bar.left, top, bar.right, top + length}, track};
}

} // namespace

void paintScrollBars(Hwnd hwnd) {
    Rect bar = verticalBar(hwnd, nullptr);
    if (bar.isEmpty())
        return;
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    getScrollInfo(hwnd, SB_VERT, info);
    DcHandle dc = getWindowDC(hwnd);
    if (!dc)
        return;
    fillRect(dc, bar, sysColorBrush(COLOR_SCROLLBAR));
    // Content that fits on one page, or a disabled window, gets greyed arrows and no thumb.
    bool usable = info.nMax - info.nMin + 1 > static_cast<int>(info.nPage) && isWindowEnabled(hwnd);
    std::uint32_t inactive = usable ? 0 : DFCS_INACTIVE;
    drawFrameControl(dc, {bar.left, bar.top, bar.right, bar.top + kBar}, DFC_SCROLL,
                     DFCS_SCROLLUP | inactive);
    drawFrameControl(dc, {bar.left, bar.bottom - kBar, bar.right, bar.bottom}, DFC_SCROLL,
                     DFCS_SCROLLDOWN | inactive);
    // Leaves the thumb out when the space between the arrows couldn't hold its minimum length.
    if (usable && bar.height() > 2 * kBar + 8) {
        Rect thumb = thumbOf(bar, info).rect;
        drawEdge(dc, thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
    releaseDC(hwnd, dc);
}

bool pressScrollBar(Hwnd hwnd, Point clientPoint) {
    Rect client;
    Rect bar = verticalBar(hwnd, &client);
    // Moves the point into the window coordinates verticalBar uses; with a client area 200 wide, a
    // press on the bar has a client x of 200 or more.
    Point at{clientPoint.x + client.left, clientPoint.y + client.top};
    if (bar.isEmpty() || at.x < bar.left || at.x >= bar.right || at.y < bar.top || at.y >= bar.bottom)
        return false;
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    getScrollInfo(hwnd, SB_VERT, info);
    Thumb thumb = thumbOf(bar, info);
    std::uint32_t request = SB_PAGEDOWN;
    // The arrows are tested before the thumb: on a bar from 0 to 232 with the thumb at 106, y 5 is
    // a line up, 220 a line down and 50 a page up.
    if (at.y < bar.top + kBar)
        request = SB_LINEUP;
    else if (at.y >= bar.bottom - kBar)
        request = SB_LINEDOWN;
    else if (at.y < thumb.rect.top)
        request = SB_PAGEUP;
    sendMessage(hwnd, WM_VSCROLL, request, 0);
    // Sent after the request has been handled, to tell the window that this scroll is finished.
    sendMessage(hwnd, WM_VSCROLL, SB_ENDSCROLL, 0);
    return true;
}

bool hasVerticalBar(Hwnd hwnd) {
    return styleOf(hwnd) & WS_VSCROLL;
}

void setVerticalBar(Hwnd hwnd, int max, int page, int pos) {
    SCROLLINFO info;
    // SIF_RANGE also stores the minimum, left at its default of 0, so the range becomes 0..max;
    // the position is clamped against the new range and page in the same call.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = max;
    info.nPage = static_cast<std::uint32_t>(page);
    info.nPos = pos;
    setScrollInfo(hwnd, SB_VERT, info, true);
}

} // namespace platform::controls
