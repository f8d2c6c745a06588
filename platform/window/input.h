#pragma once

// Activation, focus, capture, keyboard and mouse state, and input injection.
//
// The active and focus windows are per thread; the foreground window, the capture, the key states
// and the cursor are process-wide (one keyboard, one mouse). setActiveWindow, setFocus and setCapture
// take windows of the calling thread only.
//
// Injected input is posted to the target window's queue like real input; a disabled window gets no
// mouse input. The functions return false when there is no target.

#include "platform/window/constants.h"
#include "platform/window/types.h"

#include <cstdint>

namespace platform {

// The top-level ancestor is activated: WM_ACTIVATE (WA_INACTIVE, lParam = new) to the old window, then
// WM_ACTIVATE (WA_ACTIVE, lParam = old) to the new one, which becomes the foreground window. 0
// deactivates. Returns the previously active window.
Hwnd setActiveWindow(Hwnd);
Hwnd getActiveWindow();
// Makes the window's top-level ancestor the foreground and its thread's active window. Another
// thread's window, and the window of another thread that loses the foreground, get their
// WM_ACTIVATE through their own queues.
bool setForegroundWindow(Hwnd);
Hwnd getForegroundWindow();

// WM_KILLFOCUS (wParam = new) to the old focus, WM_SETFOCUS (wParam = old) to the new one. Focusing a
// window of an inactive top-level window activates that first. Returns the previous focus.
Hwnd setFocus(Hwnd);
Hwnd getFocus();

// Mouse input goes to the capture window wherever the pointer is. A window that loses the capture gets
// WM_CAPTURECHANGED (lParam = the new capture). Returns the previous capture.
Hwnd setCapture(Hwnd);
bool releaseCapture();
Hwnd getCapture();

// High bit (0x8000) while the key is down; low bit toggles with each press. getKeyState tells the
// state as of the input message the calling thread took last, so a handler sees the modifiers of its
// own message; getAsyncKeyState tells the state at this moment.
std::int16_t getKeyState(std::uint32_t virtualKey);
std::int16_t getAsyncKeyState(std::uint32_t virtualKey);

bool getCursorPos(Point*);
bool setCursorPos(std::int32_t x, std::int32_t y);

// Known IDC_* kinds return their handle, others 0.
Hcursor loadCursor(Hcursor kind);
// Makes the cursor current and returns the previous one; 0 hides it.
Hcursor setCursor(Hcursor);
Hcursor getCursor();

enum class MouseButton { Left, Right, Middle };

// Coordinates are client coordinates of `hwnd`; the message goes to the capture window if any (in its
// own client coordinates) and carries MK_* flags from the button, Shift and Ctrl states.
bool injectMouseMove(Hwnd, std::int32_t x, std::int32_t y);
bool injectMouseButton(Hwnd, MouseButton, bool down, std::int32_t x, std::int32_t y);
bool injectDoubleClick(Hwnd, MouseButton, std::int32_t x, std::int32_t y);

// To the focus window of the foreground window's thread, else the foreground window. Alt held (or
// VK_MENU / VK_F10 themselves) gives WM_SYSKEYDOWN / WM_SYSKEYUP, and bit 29 of lParam is set while
// Alt is down.
bool injectKey(std::uint32_t virtualKey, bool down);
bool injectChar(std::uint32_t character);

} // namespace platform
