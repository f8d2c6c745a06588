#include "platform/window/childwindow.h"

#include "platform/base/lasterror.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/state.h"
#include "platform/window/window.h"

#include <algorithm>

namespace platform {

using namespace windowing;

namespace {

// The siblings of a window in z-order: its parent's children, or every top-level window.
std::vector<Hwnd> siblingsLocked(const WindowData& window) {
    State& s = state();
    if (WindowData* parent = window.isChild() ? findLocked(window.parent) : nullptr)
        return parent->children;
    std::vector<Hwnd> topLevel;
    for (auto& [hwnd, data] : s.windows)
        if (!data->isChild())
            topLevel.push_back(hwnd);
    return topLevel;
}

Hwnd relatedLocked(const WindowData& window, std::uint32_t relation) {
    if (relation == GW_OWNER)
        return window.owner;
    if (relation == GW_CHILD)
        return window.children.empty() ? 0 : window.children.front();
    std::vector<Hwnd> siblings = siblingsLocked(window);
    auto it = std::find(siblings.begin(), siblings.end(), window.hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        return siblings.front();
    case GW_HWNDLAST:
        return siblings.back();
    case GW_HWNDNEXT:
        return it + 1 < siblings.end() ? *(it + 1) : 0;
    case GW_HWNDPREV:
        return it > siblings.begin() ? *(it - 1) : 0;
    }
    setLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

} // namespace

int getDlgCtrlID(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    return window && window->isChild() ? static_cast<int>(window->id) : 0;
}

Hwnd getWindow(Hwnd hwnd, std::uint32_t relation) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    return window ? relatedLocked(*window, relation) : 0;
}

int getClassName(Hwnd hwnd, char* buffer, int size) {
    return copyWindowString(hwnd, buffer, size, [](const WindowData& window) -> const std::string& {
        return window.windowClass->name;
    });
}

std::intptr_t getWindowLongPtr(Hwnd hwnd, int index) {
    return getWindowLong(hwnd, index);
}

std::intptr_t setWindowLongPtr(Hwnd hwnd, int index, std::intptr_t value) {
    return setWindowLong(hwnd, index, value);
}

bool lockWindowUpdate(Hwnd hwnd) {
    Hwnd unlocked = 0;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (hwnd) {
            if (!findOrFailLocked(hwnd))
                return false;
            if (s.updateLock && s.updateLock != hwnd) {
                setLastError(ERROR_ACCESS_DENIED);
                return false;
            }
            s.updateLock = hwnd;
            return true;
        }
        unlocked = s.updateLock;
        s.updateLock = 0;
    }
    // What was drawn meanwhile is drawn again at once.
    if (unlocked && isWindow(unlocked))
        invalidateRect(unlocked, nullptr, true);
    return true;
}

LResult notifyParentCommand(Hwnd control, std::uint32_t code) {
    Hwnd parent = getParent(control);
    if (!parent)
        return 0;
    return sendMessage(parent, WM_COMMAND,
                       makeWParam(static_cast<std::uint32_t>(getDlgCtrlID(control)), code),
                       static_cast<LParam>(control));
}

LResult notifyParent(Hwnd control, NMHDR& header) {
    Hwnd parent = getParent(control);
    if (!parent)
        return 0;
    header.hwndFrom = control;
    header.idFrom = static_cast<std::uintptr_t>(getDlgCtrlID(control));
    return sendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LParam>(&header));
}

} // namespace platform
