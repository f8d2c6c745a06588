/*
 * Changes the active and focus windows, which each thread's queue holds, and the single foreground
 * window in the shared state. The fields change under the state mutex and the messages go out
 * after its release, so a handler can call back in and sees the new values. Setting the focus
 * activates the top-level window first, and clearing the activation clears the focus.
 */
#include "platform/base/lasterror.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/state.h"
#include "platform/window/window.h"

namespace platform {

using namespace windowing;

namespace windowing {

// The owner must belong to the calling thread because setActiveWindow refuses other threads'
// windows. Without a usable owner the thread is left with no active window.
void handOffActivation(Hwnd hwnd) {
    Hwnd owner = getOwner(hwnd);
    bool usable = owner && isWindowVisible(owner) && isWindowEnabled(owner) &&
                  getWindowThreadId(owner) == currentThreadId();
    setActiveWindow(usable ? owner : 0);
}

} // namespace windowing

Hwnd setActiveWindow(Hwnd hwnd) {
    auto queue = currentQueue();
    Hwnd previous = 0;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (hwnd) {
            if (!findOwnLocked(hwnd, *queue, ERROR_WINDOW_OF_OTHER_THREAD))
                return 0;
            hwnd = topLevelOfLocked(hwnd);
        }
        previous = queue->active;
        // An unchanged activation sends no messages and leaves s.foreground alone;
        // setForegroundWindow writes that field itself.
        if (previous == hwnd)
            return previous;
        queue->active = hwnd;
        // Clearing gives up the foreground only if this thread's window still held it. When
        // setForegroundWindow has already named another thread's window, that one stays.
        if (hwnd)
            s.foreground = hwnd;
        else if (s.foreground == previous)
            s.foreground = 0;
    }
    if (previous)
        sendMessage(previous, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(hwnd));
    if (hwnd)
        sendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, static_cast<LParam>(previous));
    else if (getFocus())
        setFocus(0);
    return previous;
}

Hwnd getActiveWindow() {
    auto queue = currentQueue();
    State& s = state();
    std::lock_guard lock(s.mutex);
    return queue->active;
}

bool setForegroundWindow(Hwnd hwnd) {
    Hwnd topLevel = 0;
    std::shared_ptr<ThreadQueue> target;
    std::shared_ptr<ThreadQueue> losing;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        WindowData* window = findOrFailLocked(hwnd);
        if (!window)
            return false;
        topLevel = topLevelOfLocked(hwnd);
        target = window->queue;
        WindowData* previous = findLocked(s.foreground);
        // Only another thread needs a separate request to deactivate. Within one thread,
        // setActiveWindow tells the previous window itself.
        if (previous && previous->queue != target)
            losing = previous->queue;
        s.foreground = topLevel;
    }
    // Each thread changes its own activation, with the messages that go with it, when it next takes
    // messages (at once for the calling thread).
    if (losing)
        runOnThread(losing, [] { setActiveWindow(0); });
    // The handle is captured by value, since the target thread may run this after the function has
    // returned.
    runOnThread(target, [topLevel] { setActiveWindow(topLevel); });
    return true;
}

Hwnd getForegroundWindow() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.foreground;
}

Hwnd setFocus(Hwnd hwnd) {
    auto queue = currentQueue();
    if (hwnd) {
        Hwnd topLevel = 0;
        Hwnd active = 0;
        {
            State& s = state();
            std::lock_guard lock(s.mutex);
            if (!findOwnLocked(hwnd, *queue, ERROR_WINDOW_OF_OTHER_THREAD))
                return 0;
            topLevel = topLevelOfLocked(hwnd);
            active = queue->active;
        }
        if (topLevel != active)
            setActiveWindow(topLevel);
        // The activation messages run window procedures, which may have destroyed the window by
        // now.
        if (!isWindow(hwnd))
            return 0;
    }
    Hwnd previous = 0;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Read only after the activation, which may itself have moved the focus. If child 7 of
        // inactive window 5 is to get the focus, the default WM_ACTIVATE handling first focuses 5,
        // so previous is 5 here and 5 gets WM_KILLFOCUS.
        previous = queue->focus;
        if (previous == hwnd)
            return previous;
        queue->focus = hwnd;
    }
    if (previous)
        sendMessage(previous, WM_KILLFOCUS, hwnd, 0);
    if (hwnd)
        sendMessage(hwnd, WM_SETFOCUS, previous, 0);
    return previous;
}

Hwnd getFocus() {
    auto queue = currentQueue();
    State& s = state();
    std::lock_guard lock(s.mutex);
    return queue->focus;
}

} // namespace platform
