#include "platform/window/paint.h"

#include "platform/window/childwindow.h"
#include "platform/window/constants.h"
#include "platform/window/display.h"
#include "platform/window/message.h"
#include "platform/window/state.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace platform {

using namespace windowing;

namespace {

std::atomic<PaintTarget*> g_paintTarget{nullptr};

// Boxes that don't meet come out inverted, such as left 20 and right 10 for the spans 0..10 and
// 20..30. Those become Rect{}, so callers see one form of empty.
Rect intersection(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return r.isEmpty() ? Rect{} : r;
}

Rect unite(const Rect& a, const Rect& b) {
    // An empty box has no meaningful position, so its coordinates must not enter the min and max
    // below.
    if (a.isEmpty())
        return b;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// The smallest box holding what is left of `box` once `cut` is taken away.
Rect boxWithout(Rect box, const Rect& cut) {
    if (intersection(box, cut).isEmpty())
        return box;
    // The rest is a smaller box only if the cut spans a full side and reaches an edge. From
    // 0,0,100,100 a cut of 0,0,100,30 leaves 0,30,100,100, while 0,0,50,30 or a band across the
    // middle changes nothing.
    bool spansWidth = cut.left <= box.left && cut.right >= box.right;
    bool spansHeight = cut.top <= box.top && cut.bottom >= box.bottom;
    if (spansWidth && spansHeight)
        return Rect{};
    if (spansWidth && cut.top <= box.top)
        box.top = cut.bottom;
    else if (spansWidth && cut.bottom >= box.bottom)
        box.bottom = cut.top;
    else if (spansHeight && cut.left <= box.left)
        box.left = cut.right;
    else if (spansHeight && cut.right >= box.right)
        box.right = cut.left;
    return box.isEmpty() ? Rect{} : box;
}

std::uintptr_t contextFor(Hwnd hwnd, const Rect& clip) {
    PaintTarget* target = g_paintTarget.load();
    return target ? target->beginPaint(hwnd, clip) : 0;
}

void releaseContext(Hwnd hwnd, std::uintptr_t dc) {
    PaintTarget* target = g_paintTarget.load();
    if (target && dc)
        target->endPaint(hwnd, dc);
}

// Looks the window up again, since the erase handler may have destroyed it, and sets the flag only
// while something is left to paint.
void restoreErase(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (WindowData* window = findLocked(hwnd); window && !window->update.isEmpty())
        window->eraseUpdate = true;
}

void invalidateLocked(WindowData& window, const Rect& area, bool erase,
                      std::vector<std::shared_ptr<ThreadQueue>>& queues);

// Where the window's client area starts in its parent's client area.
Point clientOriginInParentLocked(const WindowData& child) {
    Rect frame = frameOf(child.style, child.exStyle);
    return {child.rect.left + frame.left, child.rect.top + frame.top};
}

// `area` of the parent's client area given on to a visible child, in the child's client coordinates.
void invalidateChildLocked(WindowData& child, const Rect& area, bool erase,
                           std::vector<std::shared_ptr<ThreadQueue>>& queues) {
    if (!child.visible)
        return;
    Point at = clientOriginInParentLocked(child);
    invalidateLocked(child, {area.left - at.x, area.top - at.y, area.right - at.x, area.bottom - at.y}, erase,
                     queues);
}

// A child that keeps off its siblings (WS_CLIPSIBLINGS) must not cover those that lie over it.
// Windows paint in the order they were made, so the siblings made after it that overlap `inside`
// (its client coordinates) are invalidated there too and paint over it afterwards.
void invalidateSiblingsAboveLocked(const WindowData& window, const Rect& inside, bool erase,
                                   std::vector<std::shared_ptr<ThreadQueue>>& queues) {
    WindowData* parent = window.isChild() ? findLocked(window.parent) : nullptr;
    if (!parent || !(window.style & WS_CLIPSIBLINGS))
        return;
    Point at = clientOriginInParentLocked(window);
    Rect inParent{inside.left + at.x, inside.top + at.y, inside.right + at.x, inside.bottom + at.y};
    for (Hwnd hwnd : parent->children) {
        WindowData* sibling = hwnd > window.hwnd ? findLocked(hwnd) : nullptr;
        if (sibling && !intersection(inParent, sibling->rect).isEmpty())
            invalidateChildLocked(*sibling, inParent, erase, queues);
    }
}

// Adds `area` (client coordinates) to the window's update region and to that of each visible child
// it covers, as a parent drawing there covers its children.
void invalidateLocked(WindowData& window, const Rect& area, bool erase,
                      std::vector<std::shared_ptr<ThreadQueue>>& queues) {
    Rect inside = intersection(area, clientRectLocked(window));
    if (inside.isEmpty())
        return;
    window.update = unite(window.update, inside);
    window.eraseUpdate = window.eraseUpdate || erase;
    queues.push_back(window.queue);
    for (Hwnd hwnd : window.children)
        if (WindowData* child = findLocked(hwnd))
            invalidateChildLocked(*child, inside, erase, queues);
    invalidateSiblingsAboveLocked(window, inside, erase, queues);
}

} // namespace

PaintTarget* setPaintTarget(PaintTarget* target) {
    return g_paintTarget.exchange(target);
}

bool invalidateRect(Hwnd hwnd, const Rect* rect, bool erase) {
    std::vector<std::shared_ptr<ThreadQueue>> queues;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        WindowData* window = findOrFailLocked(hwnd);
        if (!window)
            return false;
        Rect client = clientRectLocked(*window);
        invalidateLocked(*window, rect ? *rect : client, erase, queues);
    }
    // A thread asleep in getMessage must notice that it has painting to do.
    std::sort(queues.begin(), queues.end());
    queues.erase(std::unique(queues.begin(), queues.end()), queues.end());
    for (auto& queue : queues)
        queue->signal();
    return true;
}

bool validateRect(Hwnd hwnd, const Rect* rect) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    if (!window)
        return false;
    window->update = rect ? boxWithout(window->update, *rect) : Rect{};
    if (window->update.isEmpty())
        window->eraseUpdate = false;
    return true;
}

bool getUpdateRect(Hwnd hwnd, Rect* rect, bool erase) {
    bool nonEmpty = false;
    bool eraseNow = false;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        WindowData* window = findOrFailLocked(hwnd);
        if (!window)
            return false;
        nonEmpty = !window->update.isEmpty();
        if (rect)
            *rect = window->update;
        // The flag is cleared before the send, so a handler that asks again doesn't start a second
        // erase.
        eraseNow = erase && nonEmpty && window->eraseUpdate;
        if (eraseNow)
            window->eraseUpdate = false;
    }
    if (eraseNow) {
        Rect clip = rect ? *rect : Rect{};
        std::uintptr_t dc = contextFor(hwnd, clip);
        // An unhandled erase stays pending for beginPaint.
        if (sendMessage(hwnd, WM_ERASEBKGND, dc, 0) == 0)
            restoreErase(hwnd);
        releaseContext(hwnd, dc);
    }
    return nonEmpty;
}

bool updateWindow(Hwnd hwnd) {
    bool dirty = false;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        WindowData* window = findOrFailLocked(hwnd);
        if (!window)
            return false;
        if (window->queue != currentQueue())
            return false;
        dirty = !window->update.isEmpty() && effectivelyVisibleLocked(*window) && mayPaintLocked(*window);
    }
    if (dirty)
        sendMessage(hwnd, WM_PAINT, 0, 0);
    return true;
}

PaintInfo beginPaint(Hwnd hwnd) {
    PaintInfo info;
    bool erasePending = false;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        WindowData* window = findOrFailLocked(hwnd);
        if (!window)
            return info;
        info.rect = window->update;
        erasePending = window->eraseUpdate;
        window->eraseUpdate = false;
    }
    info.dc = contextFor(hwnd, info.rect);
    // Erase while the update region still stands, so the handler can ask for it.
    if (erasePending)
        info.erase = sendMessage(hwnd, WM_ERASEBKGND, info.dc, 0) == 0;
    // Only the copied box is validated. If it was 0,0,50,50 and the erase handler invalidated
    // 60,60,80,80, the update box is now 0,0,80,80 and stays whole for another WM_PAINT.
    validateRect(hwnd, &info.rect);
    return info;
}

void endPaint(Hwnd hwnd, const PaintInfo& info) {
    releaseContext(hwnd, info.dc);
    if (Display* d = display(); d && info.dc)
        d->windowPainted(hwnd);
}

} // namespace platform
