/*
 * Finds the window under a point by descending from a top-level window into its children, and
 * looks up class styles. The point is rewritten at each level, so it ends in the client
 * coordinates of the window returned.
 */
#include "platform/window/state.h"

namespace platform::windowing {

namespace {

// The right and bottom edges are outside: a child from 10 to 20 contains 10 but not 20, so
// adjoining siblings do not both claim a point.
bool containsLocked(const WindowData& child, Point point) {
    return point.x >= child.rect.left && point.y >= child.rect.top && point.x < child.rect.right &&
           point.y < child.rect.bottom;
}

} // namespace

Hwnd windowAtClientPoint(Hwnd topLevel, Point* point) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findLocked(topLevel);
    if (!window || !point)
        return 0;
    // Hidden and disabled children are passed over, as the pointer passes through them. Later
    // children lie above earlier ones.
    for (bool descended = true; descended;) {
        descended = false;
        for (auto it = window->children.rbegin(); it != window->children.rend(); ++it) {
            WindowData* child = findLocked(*it);
            if (!child || !child->visible || !child->enabled || !containsLocked(*child, *point))
                continue;
            // With x = 35, a child at 20 and a left frame of 4, the new x is 11. A point on the
            // frame itself comes out negative.
            Rect frame = frameOf(child->style);
            *point = Point{point->x - child->rect.left - frame.left, point->y - child->rect.top - frame.top};
            window = child;
            descended = true;
            break;
        }
    }
    return window->hwnd;
}

std::uint32_t classStyleOf(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findLocked(hwnd);
    return window ? window->windowClass->style : 0;
}

} // namespace platform::windowing
