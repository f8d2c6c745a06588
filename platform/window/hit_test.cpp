#include "platform/window/childwindow.h"
#include "platform/window/message.h"
#include "platform/window/state.h"
#include "platform/window/window.h"

namespace platform::windowing {

namespace {

// The right and bottom edges are outside: a child from 10 to 20 contains 10 but not 20, so
// adjoining siblings do not both claim a point.
bool containsLocked(const WindowData& child, Point point) {
    return point.x >= child.rect.left && point.y >= child.rect.top && point.x < child.rect.right &&
           point.y < child.rect.bottom;
}

struct Candidate {
    Hwnd hwnd = 0;
    bool ownThread = false;
    Point local; // the point in the candidate's client coordinates
    Point screen;
};

// The visible, enabled children of `parent` under a point of its client area, topmost first.
std::vector<Candidate> candidatesAt(Hwnd parent, Point point) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<Candidate> found;
    WindowData* window = findLocked(parent);
    if (!window)
        return found;
    auto queue = currentQueue();
    for (Hwnd hwnd : window->children) {
        WindowData* child = findLocked(hwnd);
        if (!child || !child->visible || !child->enabled || !containsLocked(*child, point))
            continue;
        Rect frame = frameOf(child->style, child->exStyle);
        Point local{point.x - child->rect.left - frame.left, point.y - child->rect.top - frame.top};
        Point origin = clientOriginLocked(*child);
        found.push_back({hwnd, child->queue == queue, local, {origin.x + local.x, origin.y + local.y}});
    }
    return found;
}

// A window of this thread may let the pointer through (a group box, a static text).
bool transparent(const Candidate& candidate) {
    if (!candidate.ownThread)
        return false;
    LParam screen = makeLParam(candidate.screen.x, candidate.screen.y);
    return sendMessage(candidate.hwnd, WM_NCHITTEST, 0, screen) == HTTRANSPARENT;
}

} // namespace

Hwnd windowAtClientPoint(Hwnd topLevel, Point* point) {
    if (!point || !isWindow(topLevel))
        return 0;
    // Hidden and disabled children are passed over, as the pointer passes through them. Earlier
    // children lie above later ones.
    Hwnd window = topLevel;
    for (bool descended = true; descended;) {
        descended = false;
        for (const Candidate& candidate : candidatesAt(window, *point)) {
            if (transparent(candidate))
                continue;
            *point = candidate.local;
            window = candidate.hwnd;
            descended = true;
            break;
        }
    }
    return window;
}

std::uint32_t classStyleOf(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findLocked(hwnd);
    return window ? window->windowClass->style : 0;
}

} // namespace platform::windowing
