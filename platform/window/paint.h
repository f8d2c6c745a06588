#pragma once

// Update-region bookkeeping. A window keeps the bounding box of what needs painting and whether its
// background needs erasing; a visible window with something to paint makes its thread's queue yield
// WM_PAINT once nothing else is queued.
//
// Threads: invalidateRect and validateRect from any thread; beginPaint and endPaint on the window's
// thread (they send WM_ERASEBKGND).

#include "platform/window/types.h"

#include <cstdint>

namespace platform {

// Supplies the device context that beginPaint hands out. The drawing code installs one; without it
// the device-context value is 0. Called on the painting window's thread.
class PaintTarget {
public:
    virtual ~PaintTarget() = default;
    // A device context for the window, clipped to `clip` (client coordinates).
    virtual std::uintptr_t beginPaint(Hwnd, const Rect& clip) = 0;
    virtual void endPaint(Hwnd, std::uintptr_t dc) = 0;
};

// Installs the paint target (not owned; it must outlive its use) and returns the previous one.
PaintTarget* setPaintTarget(PaintTarget*);

struct PaintInfo {
    std::uintptr_t dc = 0;
    // Whether the background still needs erasing: erase was requested and WM_ERASEBKGND returned 0.
    bool erase = false;
    Rect rect; // bounding box of what was invalid, client coordinates
};

// rect null = the whole client area. Invalidation is clipped to the client area.
bool invalidateRect(Hwnd, const Rect* rect, bool erase);
bool validateRect(Hwnd, const Rect* rect);
// Whether the update region is non-empty; its bounding box goes to rect (if given). With `erase` a
// pending background erase is done now (WM_ERASEBKGND).
bool getUpdateRect(Hwnd, Rect* rect, bool erase);
// Sends WM_PAINT at once when the window has something to paint; the window's own thread only.
bool updateWindow(Hwnd);
// Sends WM_ERASEBKGND (wParam = the device context) when an erase is pending, then validates.
PaintInfo beginPaint(Hwnd);
void endPaint(Hwnd, const PaintInfo&);

} // namespace platform
