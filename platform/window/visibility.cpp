/*
 * Shows, hides, enables and disables windows and reports both states. The flags live in the
 * window's record and change under the state mutex; messages, repainting and focus changes follow
 * once it is released, so that a window procedure can call back into the window functions. As such
 * a procedure may also destroy the window, showWindow looks the handle up again after sending its
 * message.
 */
#include "platform/base/lasterror.h"
#include "platform/window/display.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/state.h"
#include "platform/window/window.h"

namespace platform {

using namespace windowing;

namespace {

struct ShowFacts {
    bool found = false;
    bool wasVisible = false;
    bool ownThread = false;
    bool topLevel = false;
    Hwnd parent = 0;
    Rect inParent; // a child's rectangle in its parent's client area
};

ShowFacts showFacts(Hwnd hwnd) {
    auto queue = currentQueue();
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    if (!window)
        return {};
    ShowFacts facts{true, window->visible, window->queue == queue, !window->isChild(), 0, Rect{}};
    if (window->isChild()) {
        facts.parent = window->parent;
        facts.inParent = window->rect;
    }
    return facts;
}

// Finds the window anew instead of keeping a pointer from showFacts, which could dangle once the
// lock was dropped.
bool setVisible(Hwnd hwnd, bool visible) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findLocked(hwnd);
    if (!window)
        return false;
    window->visible = visible;
    return true;
}

} // namespace

bool showWindow(Hwnd hwnd, int command) {
    ShowFacts facts = showFacts(hwnd);
    if (!facts.found)
        return false;
    bool show = command != SW_HIDE;
    // Showing activates even a window that was already visible: SW_SHOW on a top-level window of
    // this thread does, SW_SHOWNA or a child window does not.
    bool activate =
        show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && facts.ownThread && facts.topLevel;
    if (facts.wasVisible != show) {
        sendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
        // False means that the window was destroyed while it handled WM_SHOWWINDOW; nothing is
        // left to draw.
        if (!setVisible(hwnd, show))
            return facts.wasVisible;
        displayWindowChanged(hwnd);
        if (show)
            invalidateRect(hwnd, nullptr, true);
        else if (facts.parent)
            invalidateRect(facts.parent, &facts.inParent, true); // what the child covered shows again
    }
    if (activate) {
        setActiveWindow(hwnd);
    } else if (!show && facts.ownThread) {
        // Focus on a descendant counts too, as hiding the parent hides it.
        Hwnd focus = getFocus();
        if (focus == hwnd || isChild(hwnd, focus))
            setFocus(0);
        if (getActiveWindow() == hwnd)
            handOffActivation(hwnd);
    }
    return facts.wasVisible;
}

bool isWindowVisible(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    return window && effectivelyVisibleLocked(*window);
}

bool enableWindow(Hwnd hwnd, bool enable) {
    bool wasDisabled = false;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        WindowData* window = findOrFailLocked(hwnd);
        if (!window)
            return false;
        wasDisabled = !window->enabled;
        // An unchanged state ends here, without WM_ENABLE; enabling an enabled window returns
        // false.
        if (window->enabled == enable)
            return wasDisabled;
        window->enabled = enable;
    }
    // A disabled window cannot keep the keyboard.
    if (!enable && getFocus() == hwnd)
        setFocus(0);
    sendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool isWindowEnabled(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    return window && window->enabled;
}

} // namespace platform
