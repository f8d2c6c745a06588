/*
 * Creates and destroys windows and reads or changes their stored data. The records sit in one
 * table behind the state mutex, which is held for table work and released before a window
 * procedure is called, so that the procedure can use these functions itself. createWindowEx enters
 * the record before the first message goes out; destroyWindow sends the last messages before
 * removeWindow takes the record away. Text of the calling thread's windows is asked for by
 * message, while that of other windows is copied from the record.
 */
#include "platform/window/window.h"

#include "platform/base/copytext.h"
#include "platform/base/lasterror.h"
#include "platform/window/childwindow.h"
#include "platform/window/display.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/state.h"

#include <algorithm>
#include <cstring>

namespace platform {

using namespace windowing;

namespace {

constexpr std::int32_t kUseDefault = static_cast<std::int32_t>(0x80000000);

// Only the exact default value is replaced; other negative positions stay, so a window may lie
// left of or above the origin.
std::int32_t orZero(std::int32_t value) {
    return value == kUseDefault ? 0 : value;
}

// Takes the window out of every table once its procedure has seen WM_NCDESTROY.
void removeWindow(Hwnd hwnd) {
    State& s = state();
    std::shared_ptr<ThreadQueue> queue;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.windows.find(hwnd);
        if (it == s.windows.end())
            return;
        WindowData& window = *it->second;
        if (WindowData* parent = window.isChild() ? findLocked(window.parent) : nullptr)
            std::erase(parent->children, hwnd);
        // An owned window can outlive its owner, for example when it belongs to another thread and
        // destroyWindow refused it. It becomes ownerless here instead of keeping a dead handle.
        for (auto& [other, data] : s.windows)
            if (data->owner == hwnd)
                data->owner = 0;
        // Pairs with the increment in createWindowEx; a class cannot be unregistered while its
        // count says that windows exist.
        window.windowClass->windowCount--;
        if (s.foreground == hwnd)
            s.foreground = 0;
        if (s.capture == hwnd)
            s.capture = 0;
        if (window.queue->active == hwnd)
            window.queue->active = 0;
        if (window.queue->focus == hwnd)
            window.queue->focus = 0;
        // The copy keeps the queue alive for the call after the lock, since erasing the record may
        // drop the record's own reference.
        queue = window.queue;
        // Must come after the last use of `window`, which refers into this entry.
        s.windows.erase(it);
    }
    forgetWindowInQueue(*queue, hwnd);
    displayWindowChanged(hwnd);
}

// Window memory holds pointer-sized values at any byte offset that leaves room for one.
bool memoryIndexFits(const WindowData& window, int index) {
    // The index must not be negative, as the cast would turn it into a huge number and the sum
    // could wrap; both callers handle negative indices in their switch. With 12 bytes of memory
    // and 8-byte pointers, index 4 fits (4 + 8 = 12) and 5 does not.
    if (static_cast<std::size_t>(index) + sizeof(std::intptr_t) <= window.extra.size())
        return true;
    setLastError(ERROR_INVALID_INDEX);
    return false;
}

// Goes through memcpy because the offset need not be aligned for a pointer-sized value. A bad
// index gives 0 with the error set.
std::intptr_t readWindowMemory(const WindowData& window, int index) {
    std::intptr_t value = 0;
    if (memoryIndexFits(window, index))
        std::memcpy(&value, window.extra.data() + index, sizeof value);
    return value;
}

// Returns the old value, so 0 can mean either a stored zero or a refused index; only the latter
// sets the error.
std::intptr_t writeWindowMemory(WindowData& window, int index, std::intptr_t value) {
    if (!memoryIndexFits(window, index))
        return 0;
    std::intptr_t previous = readWindowMemory(window, index);
    std::memcpy(window.extra.data() + index, &value, sizeof value);
    return previous;
}

// Returns a copy, because destroying the windows in it erases entries from the table being walked
// here.
std::vector<Hwnd> ownedWindows(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::vector<Hwnd> owned;
    for (auto& [other, data] : s.windows)
        if (data->owner == hwnd)
            owned.push_back(other);
    return owned;
}

// A copy for the same reason: each destroyed child takes itself out of the parent's list.
std::vector<Hwnd> childrenOf(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findLocked(hwnd);
    return window ? window->children : std::vector<Hwnd>{};
}

} // namespace

Hwnd createWindowEx(std::uint32_t exStyle, const std::string& className, const std::string& title,
                    std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, Hwnd parent, void* createParams) {
    return createWindowEx(exStyle, className, title, style, x, y, width, height, parent, 0, createParams);
}

Hwnd createWindowEx(std::uint32_t exStyle, const std::string& className, const std::string& title,
                    std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, Hwnd parent, std::uintptr_t menu, void* createParams) {
    auto queue = currentQueue();
    State& s = state();
    Hwnd hwnd = 0;
    CreateStruct create;
    {
        std::lock_guard lock(s.mutex);
        auto windowClass = findClassLocked(className);
        if (!windowClass) {
            setLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return 0;
        }
        // Checked before anything is entered, so a refusal leaves no half-made window behind.
        if ((style & WS_CHILD) && !parent) {
            setLastError(ERROR_TLW_WITH_WSCHILD);
            return 0;
        }
        WindowData* parentWindow = parent ? findOrFailLocked(parent) : nullptr;
        if (parent && !parentWindow)
            return 0;
        auto window = std::make_shared<WindowData>();
        // Handles only count upwards, in steps of 4, so a stale one does not come to name a newer
        // window.
        hwnd = s.nextHwnd;
        s.nextHwnd += 4;
        window->hwnd = hwnd;
        window->windowClass = windowClass;
        // Each window has its own copy of the procedure; replacing it through GWLP_WNDPROC leaves
        // the class and its other windows alone.
        window->proc = windowClass->proc;
        window->extra.assign(static_cast<std::size_t>(windowClass->windowExtra), 0);
        window->queue = queue;
        window->text = title;
        // The window starts hidden whatever the caller asked; showWindow at the end does the
        // showing, with its messages and activation.
        window->style = style & ~WS_VISIBLE;
        window->exStyle = exStyle;
        if (style & WS_CHILD) {
            window->parent = parent;
            window->id = menu;
            parentWindow->children.push_back(hwnd);
        } else if (parent) {
            // An owner is always top-level: naming a button inside a dialog as `parent` makes the
            // dialog the owner.
            window->owner = topLevelOfLocked(parent);
        }
        x = orZero(x);
        y = orZero(y);
        // Negative and default sizes become 0: x = 10 with the default width gives left 10 and
        // right 10, an empty rectangle.
        window->rect = Rect{x, y, x + std::max(orZero(width), 0), y + std::max(orZero(height), 0)};
        window->enabled = !(style & WS_DISABLED);
        windowClass->windowCount++;
        // From here on the handle works, which the procedure relies on while it handles
        // WM_NCCREATE.
        s.windows[hwnd] = window;
        // Carries the resolved position and size, but the style as requested, with WS_VISIBLE
        // still in it.
        create = CreateStruct{createParams,          parent, x,       y,       window->rect.width(),
                              window->rect.height(), style,  exStyle, nullptr, nullptr};
    }
    // These pointers borrow the caller's strings, and `create` itself is a local, so a procedure
    // must copy what it wants to keep.
    create.title = title.c_str();
    create.className = className.c_str();
    create.menu = menu;
    auto createLParam = reinterpret_cast<LParam>(&create);
    // A refused WM_NCCREATE skips WM_CREATE, but destroyWindow still sends WM_DESTROY and
    // WM_NCDESTROY, so a procedure must cope with being torn down before it was set up.
    if (callWindowProc(hwnd, WM_NCCREATE, 0, createLParam) == 0 ||
        callWindowProc(hwnd, WM_CREATE, 0, createLParam) == -1) {
        destroyWindow(hwnd);
        return 0;
    }
    if (style & WS_VISIBLE)
        showWindow(hwnd, SW_SHOW);
    // The procedure may have destroyed its own window during creation or showing; the caller then
    // gets 0, not a dead handle.
    return isWindow(hwnd) ? hwnd : 0;
}

bool destroyWindow(Hwnd hwnd) {
    auto queue = currentQueue();
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        WindowData* window = findOrFailLocked(hwnd);
        if (!window)
            return false;
        if (window->queue != queue) {
            setLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        // A procedure that calls destroyWindow again from within its own teardown gets true at
        // once, which stops endless recursion and doubled messages.
        if (window->destroying)
            return true;
        window->destroying = true;
    }
    for (Hwnd owned : ownedWindows(hwnd))
        destroyWindow(owned);
    // Focus and activation move away while the window and its children still exist, before any of
    // them hears WM_DESTROY.
    Hwnd focus = getFocus();
    if (focus == hwnd || isChild(hwnd, focus))
        setFocus(0);
    if (getActiveWindow() == hwnd)
        handOffActivation(hwnd);
    callWindowProc(hwnd, WM_DESTROY, 0, 0);
    // Listed only after WM_DESTROY, so children that the handler added or destroyed itself are
    // accounted for.
    for (Hwnd child : childrenOf(hwnd))
        destroyWindow(child);
    callWindowProc(hwnd, WM_NCDESTROY, 0, 0);
    removeWindow(hwnd);
    return true;
}

bool isWindow(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return findLocked(hwnd) != nullptr;
}

bool setWindowText(Hwnd hwnd, const std::string& text) {
    // Tested first so that a bad handle reports its error; after that, false means that the
    // procedure answered 0.
    if (!isWindow(hwnd)) {
        setLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return sendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LParam>(text.c_str())) != 0;
}

namespace windowing {

bool storeWindowText(Hwnd hwnd, const char* text) {
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        WindowData* window = findOrFailLocked(hwnd);
        if (!window)
            return false;
        // A null text clears the title.
        window->text = text ? text : "";
    }
    displayWindowChanged(hwnd);
    return true;
}

std::uintptr_t exchangeIcon(Hwnd hwnd, WParam which, std::uintptr_t icon, bool set) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findLocked(hwnd);
    if (!window)
        return 0;
    // Any `which` other than ICON_BIG selects slot 0. Without `set` this is a plain read.
    std::uintptr_t& slot = window->icons[which == ICON_BIG ? 1 : 0];
    std::uintptr_t previous = slot;
    if (set)
        slot = icon;
    return previous;
}

// `field` must return a reference to a string inside the record, which the lock keeps valid until
// the copy is done.
int copyWindowString(Hwnd hwnd, char* buffer, int size, const std::string& (*field)(const WindowData&)) {
    if (!buffer || size <= 0) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    // Emptied before the window is checked, so the caller has a terminated string even for a bad
    // handle.
    buffer[0] = '\0';
    if (!window)
        return 0;
    return static_cast<int>(copyText(field(*window), buffer, static_cast<std::size_t>(size)));
}

int copyStoredText(Hwnd hwnd, char* buffer, int size) {
    // The spelled-out return type is needed: without it the lambda would return a copy and not
    // convert to the `field` pointer type.
    return copyWindowString(hwnd, buffer, size,
                            [](const WindowData& window) -> const std::string& { return window.text; });
}

int storedTextLength(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    return window ? static_cast<int>(window->text.size()) : 0;
}

} // namespace windowing

namespace {

// A window of the calling thread is asked for its text (a control may keep it its own way);
// another thread's window answers with the text it holds.
bool askWindow(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findLocked(hwnd);
    return window && window->queue == currentQueue();
}

} // namespace

int getWindowText(Hwnd hwnd, char* buffer, int size) {
    if (!buffer || size <= 0) {
        setLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Leaves an empty string should the procedure not fill the buffer.
    buffer[0] = '\0';
    // An unknown handle also goes this way, and the lookup there fails it.
    if (!askWindow(hwnd))
        return copyStoredText(hwnd, buffer, size);
    return static_cast<int>(
        sendMessage(hwnd, WM_GETTEXT, static_cast<WParam>(size), reinterpret_cast<LParam>(buffer)));
}

int getWindowTextLength(Hwnd hwnd) {
    if (!askWindow(hwnd))
        return storedTextLength(hwnd);
    return static_cast<int>(sendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

std::intptr_t getWindowLong(Hwnd hwnd, int index) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    if (!window)
        return 0;
    // Indices from 0 are byte offsets into window memory; the named ones are handled below.
    if (index >= 0)
        return readWindowMemory(*window, index);
    switch (index) {
    case GWL_USERDATA:
        return window->userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<std::intptr_t>(window->proc);
    case GWLP_ID:
        return static_cast<std::intptr_t>(window->id);
    case GWLP_HWNDPARENT:
        return static_cast<std::intptr_t>(window->isChild() ? window->parent : window->owner);
    case GWLP_HINSTANCE:
        return 0;
    case GWL_STYLE:
        // Visibility is kept in its own flag, so its style bit is added on reading.
        return static_cast<std::intptr_t>(window->style | (window->visible ? WS_VISIBLE : 0) |
                                          (window->enabled ? 0 : WS_DISABLED));
    case GWL_EXSTYLE:
        return static_cast<std::intptr_t>(window->exStyle);
    }
    setLastError(ERROR_INVALID_INDEX);
    return 0;
}

std::intptr_t setWindowLong(Hwnd hwnd, int index, std::intptr_t value) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    if (!window)
        return 0;
    std::intptr_t previous = 0;
    if (index >= 0)
        return writeWindowMemory(*window, index, value);
    switch (index) {
    case GWL_USERDATA:
        previous = window->userData;
        window->userData = value;
        return previous;
    case GWLP_WNDPROC:
        // Messages are delivered by calling this pointer, so null is refused and the old procedure
        // stays.
        if (!value) {
            setLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        previous = reinterpret_cast<std::intptr_t>(window->proc);
        window->proc = reinterpret_cast<WndProc>(value);
        return previous;
    case GWLP_ID:
        previous = static_cast<std::intptr_t>(window->id);
        window->id = static_cast<std::uintptr_t>(value);
        return previous;
    case GWL_STYLE:
        // Visibility and enablement change only through showWindow and enableWindow.
        previous = static_cast<std::intptr_t>(window->style);
        window->style = static_cast<std::uint32_t>(value) & ~(WS_VISIBLE | WS_DISABLED | WS_CHILD);
        window->style |= window->isChild() ? WS_CHILD : 0;
        return previous;
    case GWL_EXSTYLE:
        previous = static_cast<std::intptr_t>(window->exStyle);
        window->exStyle = static_cast<std::uint32_t>(value);
        return previous;
    }
    setLastError(ERROR_INVALID_INDEX);
    return 0;
}

Hwnd getParent(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    if (!window)
        return 0;
    return window->isChild() ? window->parent : window->owner;
}

// Unlike getParent, gives 0 for a child window, since createWindowEx sets an owner only on
// top-level ones.
Hwnd getOwner(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    return window ? window->owner : 0;
}

bool isChild(Hwnd parent, Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return isDescendantLocked(parent, hwnd);
}

std::uint32_t getWindowThreadId(Hwnd hwnd) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    WindowData* window = findOrFailLocked(hwnd);
    return window ? window->queue->threadId : 0;
}

std::uintptr_t loadIcon(std::uintptr_t instance, std::uintptr_t id) {
    // The program's own icons are known by their resource numbers; the system has none of its own.
    return instance == 0 && id != 0 ? id : 0;
}

std::uint32_t currentThreadId() {
    return currentQueue()->threadId;
}

} // namespace platform
