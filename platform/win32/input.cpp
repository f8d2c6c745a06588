// Activation, focus, capture, keys and the cursor on Win32, and scripted input as the system's own:
// SendInput, so that it reaches windows the way a user's mouse and keyboard do (hit testing,
// capture, the focus of the foreground window, key states, double clicks). The pointer is placed
// exactly with SetCursorPos, and buttons are pressed where it stands.

#include "platform/window/input.h"

#include "platform/win32/windows.h"

#include "platform/win32/geometry.h"

namespace platform {

using win32::fromWin32;
using win32::toWin32;

namespace {

bool sendInputs(INPUT* inputs, UINT count) {
    return SendInput(count, inputs, sizeof(INPUT)) == count;
}

DWORD buttonFlag(MouseButton button, bool down) {
    switch (button) {
    case MouseButton::Left:
        return down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    case MouseButton::Right:
        return down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    case MouseButton::Middle:
        return down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
    }
    return 0;
}

// Moves the pointer onto client point (x, y) of the window.
bool placePointer(Hwnd window, std::int32_t x, std::int32_t y) {
    POINT point{x, y};
    HWND native = toWin32(window);
    if (!IsWindow(native) || !ClientToScreen(native, &point))
        return false;
    return SetCursorPos(point.x, point.y);
}

bool pressButton(MouseButton button, bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = buttonFlag(button, down);
    return sendInputs(&input, 1);
}

bool isExtendedKey(std::uint32_t virtualKey) {
    switch (virtualKey) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
        return true;
    default:
        return false;
    }
}

} // namespace

Hwnd setActiveWindow(Hwnd window) {
    return fromWin32(SetActiveWindow(toWin32(window)));
}

Hwnd getActiveWindow() {
    return fromWin32(GetActiveWindow());
}

bool setForegroundWindow(Hwnd window) {
    return SetForegroundWindow(toWin32(window));
}

Hwnd getForegroundWindow() {
    return fromWin32(GetForegroundWindow());
}

Hwnd setFocus(Hwnd window) {
    return fromWin32(SetFocus(toWin32(window)));
}

Hwnd getFocus() {
    return fromWin32(GetFocus());
}

Hwnd setCapture(Hwnd window) {
    return fromWin32(SetCapture(toWin32(window)));
}

bool releaseCapture() {
    return ReleaseCapture();
}

Hwnd getCapture() {
    return fromWin32(GetCapture());
}

std::int16_t getKeyState(std::uint32_t virtualKey) {
    return GetKeyState(static_cast<int>(virtualKey));
}

std::int16_t getAsyncKeyState(std::uint32_t virtualKey) {
    return GetAsyncKeyState(static_cast<int>(virtualKey));
}

bool getCursorPos(Point* point) {
    POINT native{};
    if (!GetCursorPos(&native))
        return false;
    *point = fromWin32(native);
    return true;
}

bool setCursorPos(std::int32_t x, std::int32_t y) {
    return SetCursorPos(x, y);
}

// The cursor kinds are the system's own cursors; the handle is the system's.
Hcursor loadCursor(Hcursor kind) {
    return reinterpret_cast<Hcursor>(LoadCursorA(nullptr, MAKEINTRESOURCEA(kind)));
}

Hcursor setCursor(Hcursor cursor) {
    return reinterpret_cast<Hcursor>(SetCursor(reinterpret_cast<HCURSOR>(cursor)));
}

Hcursor getCursor() {
    return reinterpret_cast<Hcursor>(GetCursor());
}

bool injectMouseMove(Hwnd window, std::int32_t x, std::int32_t y) {
    return placePointer(window, x, y);
}

bool injectMouseButton(Hwnd window, MouseButton button, bool down, std::int32_t x, std::int32_t y) {
    return placePointer(window, x, y) && pressButton(button, down);
}

// Two clicks on the spot: the system makes the second press a double click.
bool injectDoubleClick(Hwnd window, MouseButton button, std::int32_t x, std::int32_t y) {
    if (!placePointer(window, x, y))
        return false;
    INPUT inputs[4] = {};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dwFlags = buttonFlag(button, i % 2 == 0);
    }
    return sendInputs(inputs, 4);
}

bool injectKey(std::uint32_t virtualKey, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(virtualKey);
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = (down ? 0 : KEYEVENTF_KEYUP) | (isExtendedKey(virtualKey) ? KEYEVENTF_EXTENDEDKEY : 0);
    return sendInputs(&input, 1);
}

// A character as typed, whatever the keyboard layout: the system turns it into WM_CHAR.
bool injectChar(std::uint32_t character) {
    INPUT inputs[2] = {};
    for (int i = 0; i < 2; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wScan = static_cast<WORD>(character);
        inputs[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
    }
    return sendInputs(inputs, 2);
}

} // namespace platform
