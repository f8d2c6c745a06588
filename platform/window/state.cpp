#include "platform/window/state.h"

#include "platform/base/lasterror.h"
#include "platform/window/childwindow.h"
#include "platform/window/constants.h"
#include "platform/window/display.h"

namespace platform::windowing {

State& state() {
    // Never destroyed: threads may still end (and clean up their queues) while statics go away.
    static State* s = new State;
    return *s;
}

namespace {

// Ends the thread's queue when the thread ends: its windows disappear without messages (their
// procedures may no longer be safe to call), and senders still waiting are released with result 0.
void retireQueue(const std::shared_ptr<ThreadQueue>& queue) {
    State& s = state();
    std::vector<Hwnd> gone;
    {
        std::lock_guard lock(s.mutex);
        for (auto it = s.windows.begin(); it != s.windows.end();) {
            WindowData& window = *it->second;
            if (window.queue != queue) {
                ++it;
                continue;
            }
            // What is needed from the window is read before the erase below, which ends the
            // table's hold on it.
            gone.push_back(window.hwnd);
            window.windowClass->windowCount--;
            if (s.foreground == window.hwnd)
                s.foreground = 0;
            if (s.capture == window.hwnd)
                s.capture = 0;
            it = s.windows.erase(it);
        }
        // Windows of other threads may still name the removed ones as children or owner. This
        // needs a second pass, because only now is the table final.
        for (auto& [hwnd, window] : s.windows) {
            std::erase_if(window->children, [&](Hwnd child) { return !s.windows.contains(child); });
            if (window->owner && !s.windows.contains(window->owner))
                window->owner = 0;
        }
        s.queues.erase(queue->threadId);
    }
    // The display is told after the lock is released, from the handles saved above.
    for (Hwnd hwnd : gone)
        displayWindowChanged(hwnd);
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
        std::lock_guard lock(queue->mutex);
        // Cleared under the same lock that empties the lists, so a message pushed at the same time
        // is either cleaned up here or refused.
        queue->alive = false;
        // Swapped out so that the senders' locks are taken below without holding this one; two
        // queue locks held at once could deadlock.
        pending.swap(queue->sent);
        queue->posted.clear();
        queue->timers.clear();
    }
    for (auto& message : pending) {
        // Notifications and tasks have no one waiting, so they are dropped without being run.
        if (!message->sender)
            continue;
        std::lock_guard lock(message->sender->mutex);
        message->done = true;
        message->sender->signalLocked();
    }
}

// Its destructor runs at thread exit through the thread_local below. A thread that never used a
// queue has nothing to retire.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder() {
        if (queue)
            retireQueue(queue);
    }
};

thread_local QueueHolder t_queue;

} // namespace

// The first call on a thread takes the state mutex, so it must not be made with that mutex held.
std::shared_ptr<ThreadQueue> currentQueue() {
    if (t_queue.queue)
        return t_queue.queue;
    auto queue = std::make_shared<ThreadQueue>();
    State& s = state();
    std::lock_guard lock(s.mutex);
    queue->threadId = s.nextThreadId++;
    s.queues[queue->threadId] = queue;
    t_queue.queue = queue;
    return queue;
}

WindowData* findLocked(Hwnd hwnd) {
    auto& windows = state().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

WindowData* findOrFailLocked(Hwnd hwnd) {
    WindowData* window = findLocked(hwnd);
    if (!window)
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
    return window;
}

// Null covers both an unknown window and one of another thread; the caller chooses the error for
// the second case.
WindowData* findOwnLocked(Hwnd hwnd, const ThreadQueue& queue, std::uint32_t otherThreadError) {
    WindowData* window = findOrFailLocked(hwnd);
    if (window && window->queue.get() != &queue) {
        setLastError(otherThreadError);
        return nullptr;
    }
    return window;
}

// Climbs only while the window is a child, so an owned window counts as top-level itself. The
// result is 0 if the window or a parent on the way is not in the table.
Hwnd topLevelOfLocked(Hwnd hwnd) {
    WindowData* window = findLocked(hwnd);
    while (window && window->isChild())
        window = findLocked(window->parent);
    return window ? window->hwnd : 0;
}

// A window is not its own descendant, so callers that want it included compare the handles as
// well.
bool isDescendantLocked(Hwnd ancestor, Hwnd hwnd) {
    WindowData* window = findLocked(hwnd);
    while (window && window->isChild()) {
        if (window->parent == ancestor)
            return true;
        window = findLocked(window->parent);
    }
    return false;
}

Rect frameOf(std::uint32_t style, std::uint32_t exStyle) {
    // Fixed metrics of our own: a sizing frame, a dialog frame, a thin border, and a caption bar.
    constexpr std::int32_t kSizingFrame = 4;
    constexpr std::int32_t kDialogFrame = 3;
    constexpr std::int32_t kBorder = 1;
    constexpr std::int32_t kCaption = 18;
    std::int32_t edge = 0;
    if (style & WS_THICKFRAME)
        edge = kSizingFrame;
    else if (style & WS_DLGFRAME)
        edge = kDialogFrame;
    else if (style & WS_BORDER)
        edge = kBorder;
    // The sunken edges of controls: two pixels for a client edge, one for a static edge.
    if (exStyle & WS_EX_CLIENTEDGE)
        edge += 2;
    else if (exStyle & WS_EX_STATICEDGE)
        edge += 1;
    std::int32_t top = edge + ((style & WS_CAPTION) == WS_CAPTION ? kCaption : 0);
    // Scroll bars take the right and the bottom edge of the window.
    constexpr std::int32_t kScrollBar = 16;
    std::int32_t right = edge + ((style & WS_VSCROLL) ? kScrollBar : 0);
    std::int32_t bottom = edge + ((style & WS_HSCROLL) ? kScrollBar : 0);
    return Rect{edge, top, right, bottom};
}

Point clientOriginLocked(const WindowData& window) {
    Rect frame = frameOf(window.style, window.exStyle);
    Point origin{window.rect.left + frame.left, window.rect.top + frame.top};
    if (WindowData* parent = window.isChild() ? findLocked(window.parent) : nullptr) {
        Point parentOrigin = clientOriginLocked(*parent);
        origin.x += parentOrigin.x;
        origin.y += parentOrigin.y;
    }
    return origin;
}

bool mayPaintLocked(const WindowData& window) {
    Hwnd lock = state().updateLock;
    for (const WindowData* current = &window; current;
         current = current->isChild() ? findLocked(current->parent) : nullptr) {
        if (!current->redraw || current->hwnd == lock)
            return false;
    }
    return true;
}

// One hidden window on the way up hides everything below it.
bool effectivelyVisibleLocked(const WindowData& window) {
    const WindowData* current = &window;
    while (current) {
        if (!current->visible)
            return false;
        current = current->isChild() ? findLocked(current->parent) : nullptr;
    }
    return true;
}

} // namespace platform::windowing
