/*
 * Keeps the key, mouse and cursor state and turns injected input into queued messages. The
 * process-wide key states change at the moment of injection, while getKeyState reads a separate
 * set in the thread's queue. An injection picks its target and copies the key states under the
 * state lock, then posts both together after releasing it. Input already posted therefore keeps
 * the modifiers it was made with, whatever is pressed later.
 */
#include "platform/window/input.h"

#include "platform/window/message.h"
#include "platform/window/state.h"

namespace platform {

using namespace windowing;

namespace {

constexpr std::uint8_t kDown = 0x80;
constexpr std::uint8_t kToggled = 0x01;

// The toggle bit flips only when a key that was up goes down, so auto-repeat leaves it alone. From
// 0x00 a press gives 0x81, a repeat 0x81, the release 0x01 and the next press 0x80.
void setKeyLocked(State& s, std::uint32_t vk, bool down) {
    std::uint8_t& key = s.keys[vk & 0xFF];
    if (down && !(key & kDown))
        key ^= kToggled;
    key = down ? (key | kDown) : (key & ~kDown);
}

// Moves the down bit from 0x80 to 0x8000, so 0x81 becomes 0x8001. As a signed 16-bit value that is
// negative while the key is down.
std::int16_t keyStateValue(std::uint8_t key) {
    return static_cast<std::int16_t>(((key & kDown) ? 0x8000 : 0) | (key & kToggled));
}

bool downLocked(const State& s, std::uint32_t vk) {
    return s.keys[vk & 0xFF] & kDown;
}

// Must be called after the button's own change is stored: a press then carries its own MK_ flag
// and a release does not.
WParam mouseFlagsLocked(const State& s) {
    WParam flags = 0;
    flags |= downLocked(s, VK_LBUTTON) ? MK_LBUTTON : 0;
    flags |= downLocked(s, VK_RBUTTON) ? MK_RBUTTON : 0;
    flags |= downLocked(s, VK_MBUTTON) ? MK_MBUTTON : 0;
    flags |= downLocked(s, VK_SHIFT) ? MK_SHIFT : 0;
    flags |= downLocked(s, VK_CONTROL) ? MK_CONTROL : 0;
    return flags;
}

std::uint32_t buttonKey(MouseButton button) {
    switch (button) {
    case MouseButton::Right:
        return VK_RBUTTON;
    case MouseButton::Middle:
        return VK_MBUTTON;
    case MouseButton::Left:
        break;
    }
    return VK_LBUTTON;
}

std::uint32_t buttonDownMessage(MouseButton button) {
    switch (button) {
    case MouseButton::Right:
        return WM_RBUTTONDOWN;
    case MouseButton::Middle:
        return WM_MBUTTONDOWN;
    case MouseButton::Left:
        break;
    }
    return WM_LBUTTONDOWN;
}

// Mouse input at client point (x, y) of `hwnd`; `buttonVk` 0 for a move.
bool injectMouse(Hwnd hwnd, std::uint32_t message, std::int32_t x, std::int32_t y, std::uint32_t buttonVk,
                 bool buttonDown) {
    // Outside a capture the input goes to the child under the pointer.
    Point inHit{x, y};
    // Done before taking the lock, because the search takes it itself and may send WM_NCHITTEST to
    // windows. The point it writes to `inHit` is not used; the client point is worked out below.
    Hwnd hit = windowAtClientPoint(hwnd, &inHit);
    Hwnd target = 0;
    WParam flags = 0;
    Point client;
    KeyStates keys;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        WindowData* window = findOrFailLocked(hwnd);
        if (!window)
            return false;
        Point origin = clientOriginLocked(*window);
        Point screen{origin.x + x, origin.y + y};
        // The position and the button are recorded before any target is chosen, so they stay
        // correct even when a disabled window refuses the input.
        s.cursorPos = screen;
        if (buttonVk)
            setKeyLocked(s, buttonVk, buttonDown);
        // A capture window that no longer exists is ignored and the input is routed normally. With
        // a live capture the enabled test is skipped.
        WindowData* receiver = s.capture ? findLocked(s.capture) : nullptr;
        if (!receiver) {
            if (!window->enabled)
                return false;
            // The hit was found without the lock held, so that child may be gone by now; `hwnd`
            // itself then gets the input.
            WindowData* child = findLocked(hit);
            receiver = child ? child : window;
        }
        // Goes through screen coordinates: point (30, 40) in a window with origin (100, 100) is
        // (130, 140), which is (10, 30) for a child with origin (120, 110).
        Point receiverOrigin = clientOriginLocked(*receiver);
        client = Point{screen.x - receiverOrigin.x, screen.y - receiverOrigin.y};
        target = receiver->hwnd;
        flags = mouseFlagsLocked(s);
        keys = s.keys;
    }
    // Under a capture the coordinates can be negative. Cutting each to 16 bits keeps the sign of x
    // out of the upper half: (-5, 2) becomes 0x0002FFFB.
    auto lParam =
        static_cast<LParam>(static_cast<std::uint16_t>(client.x) |
                            (static_cast<std::uint32_t>(static_cast<std::uint16_t>(client.y)) << 16));
    return postInput(target, message, flags, lParam, keys);
}

// The window keyboard input goes to: the focus of the foreground thread, else the foreground window.
Hwnd keyboardTargetLocked(State& s) {
    WindowData* foreground = findLocked(s.foreground);
    if (!foreground)
        return 0;
    // The focus belongs to the foreground window's queue. If that handle no longer names a window,
    // the foreground window itself is the target.
    Hwnd focus = foreground->queue->focus;
    return findLocked(focus) ? focus : foreground->hwnd;
}

} // namespace

// Takes the queue's own lock, not the state lock, since this copy of the key states belongs to the
// queue.
std::int16_t getKeyState(std::uint32_t virtualKey) {
    auto queue = currentQueue();
    std::lock_guard lock(queue->mutex);
    return keyStateValue(queue->keys[virtualKey & 0xFF]);
}

std::int16_t getAsyncKeyState(std::uint32_t virtualKey) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return keyStateValue(s.keys[virtualKey & 0xFF]);
}

bool getCursorPos(Point* point) {
    if (!point)
        return false;
    State& s = state();
    std::lock_guard lock(s.mutex);
    *point = s.cursorPos;
    return true;
}

// Only stores the position; no WM_MOUSEMOVE is posted.
bool setCursorPos(std::int32_t x, std::int32_t y) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.cursorPos = Point{x, y};
    return true;
}

// The handle is the IDC_ value itself, so nothing is allocated and there is nothing to free.
Hcursor loadCursor(Hcursor kind) {
    switch (kind) {
    case IDC_ARROW:
    case IDC_WAIT:
    case IDC_SIZENWSE:
    case IDC_SIZENESW:
    case IDC_SIZEWE:
    case IDC_SIZENS:
        return kind;
    }
    return 0;
}

Hcursor setCursor(Hcursor cursor) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    Hcursor previous = s.cursor;
    s.cursor = cursor;
    return previous;
}

Hcursor getCursor() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.cursor;
}

bool injectMouseMove(Hwnd hwnd, std::int32_t x, std::int32_t y) {
    return injectMouse(hwnd, WM_MOUSEMOVE, x, y, 0, false);
}

bool injectMouseButton(Hwnd hwnd, MouseButton button, bool down, std::int32_t x, std::int32_t y) {
    // Relies on the Win32 numbering, where each button's release follows its press and the double
    // click comes next: 0x0201, 0x0202 and 0x0203 for the left button.
    std::uint32_t message = buttonDownMessage(button) + (down ? 0 : 1);
    return injectMouse(hwnd, message, x, y, buttonKey(button), down);
}

// Leaves the button recorded as down, so the caller still has to inject the release.
bool injectDoubleClick(Hwnd hwnd, MouseButton button, std::int32_t x, std::int32_t y) {
    // The second press of a double click: the button goes down again.
    return injectMouse(hwnd, buttonDownMessage(button) + 2, x, y, buttonKey(button), true);
}

bool injectKey(std::uint32_t virtualKey, bool down) {
    return injectKeyboardKey(virtualKey, down, false);
}

namespace windowing {

bool injectKeyboardKey(std::uint32_t virtualKey, bool down, bool textSeparate) {
    Hwnd target = 0;
    std::uint32_t lParam = 1; // repeat count
    bool system = false;
    KeyStates keys;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        // Both old states must be read before setKeyLocked overwrites them.
        bool wasDown = downLocked(s, virtualKey);
        // A key-up still carries the Alt context of the moment it was pressed with.
        bool altBefore = downLocked(s, VK_MENU);
        setKeyLocked(s, virtualKey, down);
        bool alt = down ? downLocked(s, VK_MENU) : altBefore;
        bool ctrl = downLocked(s, VK_CONTROL);
        // Ctrl cancels the system form, so Ctrl+Alt with a letter arrives as WM_KEYDOWN, not
        // WM_SYSKEYDOWN.
        system = (alt || virtualKey == VK_MENU || virtualKey == VK_F10) && !ctrl;
        lParam |= alt ? KF_ALTCONTEXT : 0;
        // Bit 30 says the key was down before, bit 31 that it is being released. Without Alt, a
        // first press gives 0x00000001, a repeat 0x40000001 and a release 0xC0000001.
        lParam |= (down ? (wasDown ? 1u << 30 : 0) : (1u << 30 | 1u << 31));
        target = keyboardTargetLocked(s);
        keys = s.keys;
    }
    // The key state has already changed, so getAsyncKeyState reports the key even though no window
    // gets a message.
    if (!target)
        return false;
    std::uint32_t message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The mark for separate text goes on key-downs only, as translateMessage ignores key-ups.
    return postInput(target, message, virtualKey, static_cast<LParam>(lParam), keys, textSeparate && down);
}

} // namespace windowing

// Posts the character without touching the key states; the 1 in lParam is the repeat count.
bool injectChar(std::uint32_t character) {
    Hwnd target = 0;
    KeyStates keys;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        target = keyboardTargetLocked(s);
        keys = s.keys;
    }
    return target && postInput(target, WM_CHAR, character, 1, keys);
}

} // namespace platform
