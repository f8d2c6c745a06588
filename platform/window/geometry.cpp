/*
 * Answers where windows are and changes their place, size and stacking. The stored rectangle is
 * the outer one, relative to the parent's client area for a child, and client sizes come from
 * taking the frame off it. setWindowPos does the changing: it updates the window under the state
 * lock and, only after releasing it, tells the display, invalidates what needs painting and shows
 * or hides the window. moveWindow is built on it.
 */
#include "platform/base/lasterror.h"
#include "platform/window/childwindow.h"
#include "platform/window/display.h"
#include "platform/window/paint.h"
#include "platform/window/state.h"
#include "platform/window/window.h"

#include <algorithm>

namespace platform {

using namespace windowing;

namespace {

// The result starts at (0, 0). A window smaller than its frame gets an empty client area, not a
// negative one: width 10 with 8 on each side gives -6, raised to 0.
Rect clientSizeLocked(const WindowData& window) {
    Rect frame = frameOf(window.style, window.exStyle);
    std::int32_t width = std::max(window.rect.width() - frame.left - frame.right, 0);
    std::int32_t height = std::max(window.rect.height() - frame.top - frame.bottom, 0);
    return Rect{0, 0, width, height};
}

// Moves a child among its siblings: to the top, the bottom, or just below `insertAfter`.
void restackLocked(WindowData& window, Hwnd insertAfter) {
    // Top-level windows have no sibling list here, so their order stays as it is.
    WindowData* parent = window.isChild() ? findLocked(window.parent) : nullptr;
    if (!parent || insertAfter == window.hwnd)
        return;
    std::vector<Hwnd>& siblings = parent->children;
    auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
    // Tested before the erase below, so an unknown sibling leaves the order untouched and the
    // window does not drop out of the list.
    if (insertAfter != HWND_TOP && insertAfter != HWND_BOTTOM && after == siblings.end())
        return;
    // The first entry is the topmost. Erasing invalidates `after`, so the place is searched again:
    // moving 1 below 3 in {1, 2, 3} leaves {2, 3}, then gives {2, 3, 1}.
    std::erase(siblings, window.hwnd);
    if (insertAfter == HWND_TOP)
        siblings.insert(siblings.begin(), window.hwnd);
    else if (insertAfter == HWND_BOTTOM)
        siblings.push_back(window.hwnd);
    else
        siblings.insert(std::find(siblings.begin(), siblings.end(), insertAfter) + 1, window.hwnd);
}

} // namespace

bool getWindowRect(Hwnd hwnd, Rect* rect) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    if (!window || !rect)
        return false;
    // Works back from the client origin because a child's stored rectangle is relative to its
    // parent, while the result is in screen coordinates.
    Point clientOrigin = clientOriginLocked(*window);
    Rect frame = frameOf(window->style, window->exStyle);
    Point origin{clientOrigin.x - frame.left, clientOrigin.y - frame.top};
    *rect = Rect{origin.x, origin.y, origin.x + window->rect.width(), origin.y + window->rect.height()};
    return true;
}

bool getClientRect(Hwnd hwnd, Rect* rect) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    if (!window || !rect)
        return false;
    *rect = clientSizeLocked(*window);
    return true;
}

// Grows a wanted client rectangle to the outer one. With a frame of 8, 30, 8, 8, the rectangle (0,
// 0, 100, 50) becomes (-8, -30, 108, 58).
void adjustWindowRect(Rect* rect, std::uint32_t style) {
    if (!rect)
        return;
    Rect frame = frameOf(style);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
}

bool setWindowPos(Hwnd hwnd, Hwnd insertAfter, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::uint32_t flags) {
    bool resized = false;
    bool moved = false;
    Hwnd parent = 0;
    Rect before;
    Rect after;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        WindowData* window = findOrFailLocked(hwnd);
        if (!window)
            return false;
        if (!(flags & SWP_NOZORDER))
            restackLocked(*window, insertAfter);
        Rect& r = window->rect;
        before = r;
        if (!(flags & SWP_NOMOVE))
            r = Rect{x, y, x + r.width(), y + r.height()};
        if (!(flags & SWP_NOSIZE)) {
            // Taken after the move, and apart from the outer `before`, so that a move at unchanged
            // size does not count as a resize.
            Rect before = r;
            r.right = r.left + std::max(width, 0);
            r.bottom = r.top + std::max(height, 0);
            resized = !(before == r);
            // What no longer lies inside the client area needs no painting.
            Rect client = clientSizeLocked(*window);
            // The client area starts at (0, 0), so only the far edges need cutting: an update of
            // (10, 10, 90, 90) in a 60 by 40 client area becomes (10, 10, 60, 40).
            window->update.right = std::min(window->update.right, client.right);
            window->update.bottom = std::min(window->update.bottom, client.bottom);
            if (window->update.isEmpty())
                window->update = Rect{};
        }
        after = r;
        // Compares whole rectangles, so a change of size alone also counts; a child that shrinks
        // uncovers its parent too.
        moved = !(before == after);
        // Stays 0 for a top-level window or a hidden child, which uncover nothing of a parent.
        parent = window->isChild() && window->visible ? window->parent : 0;
    }
    displayWindowChanged(hwnd);
    if (resized && !(flags & SWP_NOREDRAW))
        invalidateRect(hwnd, nullptr, true);
    // A child that moves uncovers part of its parent and shows itself at its new place.
    if (moved && parent && !(flags & SWP_NOREDRAW)) {
        // A child's rectangle is already in the parent's client coordinates, so both can be passed
        // unchanged.
        invalidateRect(parent, &before, true);
        invalidateRect(parent, &after, true);
    }
    // Comes after the placing, so the window appears at its new position. If both the show and
    // hide flags are given, hiding comes last and wins.
    if (flags & SWP_SHOWWINDOW)
        showWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        showWindow(hwnd, SW_HIDE);
    return true;
}

bool moveWindow(Hwnd hwnd, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                bool repaint) {
    // SWP_NOREDRAW holds back the invalidation inside, leaving it to `repaint`, which then covers
    // the whole client area even if the size is unchanged.
    if (!setWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW))
        return false;
    return !repaint || invalidateRect(hwnd, nullptr, true);
}

namespace {

// Moves `point` by the window's client origin, towards the screen (+1) or the client area (-1).
bool offsetByClientOrigin(Hwnd hwnd, Point* point, std::int32_t direction) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    if (!window || !point)
        return false;
    // With a client origin of (100, 50), the client point (5, 5) becomes (105, 55) for +1, and -1
    // takes it back.
    Point origin = clientOriginLocked(*window);
    point->x += direction * origin.x;
    point->y += direction * origin.y;
    return true;
}

} // namespace

bool clientToScreen(Hwnd hwnd, Point* point) {
    return offsetByClientOrigin(hwnd, point, 1);
}

bool screenToClient(Hwnd hwnd, Point* point) {
    return offsetByClientOrigin(hwnd, point, -1);
}

} // namespace platform

namespace platform::windowing {

// Gives other files the same calculation; the caller must already hold the state lock.
Rect clientRectLocked(const WindowData& window) {
    return clientSizeLocked(window);
}

} // namespace platform::windowing
