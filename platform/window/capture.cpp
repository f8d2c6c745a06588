/*
 * Keeps the one capture handle in the shared window state, under its mutex. Only the thread owning
 * a window can capture with it, release it or see it as the capture. The window losing the capture
 * is notified after the mutex is dropped.
 */
#include "platform/base/lasterror.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/state.h"

// The mouse capture: one for the process, like the mouse itself.

namespace platform {

using namespace windowing;

Hwnd setCapture(Hwnd hwnd) {
    auto queue = currentQueue();
    Hwnd previous = 0;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Here 0 means failure, but a success with no previous capture also returns 0.
        if (!findOwnLocked(hwnd, *queue, ERROR_WINDOW_OF_OTHER_THREAD))
            return 0;
        previous = s.capture;
        s.capture = hwnd;
    }
    // Capturing the same window again sends nothing.
    if (previous && previous != hwnd)
        sendNotifyMessage(previous, WM_CAPTURECHANGED, 0, static_cast<LParam>(hwnd));
    return previous;
}

bool releaseCapture() {
    auto queue = currentQueue();
    Hwnd previous = 0;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        previous = s.capture;
        if (!previous)
            return true;
        // Null when the window no longer exists; any thread may then clear the stale handle.
        WindowData* window = findLocked(previous);
        // Another thread's capture is not ours to release.
        if (window && window->queue != queue) {
            setLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        s.capture = 0;
    }
    sendNotifyMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

Hwnd getCapture() {
    auto queue = currentQueue();
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findLocked(s.capture);
    return window && window->queue == queue ? s.capture : 0;
}

} // namespace platform
