// Window classes and windows on Win32 (user32). The platform's window procedures have the system's
// shape and calling convention (platform/window/types.h), so classes register them directly and the
// system calls them; the lParam of WM_NCCREATE and WM_CREATE is then the system's CREATESTRUCTA.
// Classes are registered under the module the backend is linked into, and windows are created
// under it, so a library's classes stay its own.

#include "platform/window/window.h"

#include "platform/win32/windows.h"

#include "platform/win32/geometry.h"
#include "platform/win32/module_instance.h"
#include "platform/win32/procedures.h"

namespace platform {

using win32::fromWin32;
using win32::toWin32;

std::uint16_t registerClass(const WindowClass& windowClass) {
    if (windowClass.name.empty() || !windowClass.proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSA native{};
    native.style = windowClass.style;
    native.lpfnWndProc = win32::procedure<WNDPROC>(windowClass.proc);
    native.hInstance = win32::moduleInstance();
    native.hCursor =
        windowClass.cursor ? LoadCursorA(nullptr, MAKEINTRESOURCEA(windowClass.cursor)) : nullptr;
    native.lpszClassName = windowClass.name.c_str();
    return RegisterClassA(&native);
}

bool unregisterClass(const std::string& name) {
    return UnregisterClassA(name.c_str(), win32::moduleInstance());
}

Hwnd createWindowEx(std::uint32_t exStyle, const std::string& className, const std::string& title,
                    std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, Hwnd parent, void* createParams) {
    return fromWin32(CreateWindowExA(exStyle, className.c_str(), title.c_str(), style, x, y, width, height,
                                     toWin32(parent), nullptr, win32::moduleInstance(), createParams));
}

std::uintptr_t loadIcon(std::uintptr_t instance, std::uintptr_t id) {
    HINSTANCE module = instance ? reinterpret_cast<HINSTANCE>(instance) : GetModuleHandleA(nullptr);
    return reinterpret_cast<std::uintptr_t>(LoadIconA(module, MAKEINTRESOURCEA(id)));
}

bool destroyWindow(Hwnd window) {
    return DestroyWindow(toWin32(window));
}

bool isWindow(Hwnd window) {
    return IsWindow(toWin32(window));
}

bool setWindowText(Hwnd window, const std::string& text) {
    return SetWindowTextA(toWin32(window), text.c_str());
}

int getWindowText(Hwnd window, char* buffer, int size) {
    return GetWindowTextA(toWin32(window), buffer, size);
}

int getWindowTextLength(Hwnd window) {
    return GetWindowTextLengthA(toWin32(window));
}

std::intptr_t getWindowLong(Hwnd window, int index) {
    return GetWindowLongPtrA(toWin32(window), index);
}

std::intptr_t setWindowLong(Hwnd window, int index, std::intptr_t value) {
    return SetWindowLongPtrA(toWin32(window), index, value);
}

bool getWindowRect(Hwnd window, Rect* rect) {
    RECT native{};
    if (!GetWindowRect(toWin32(window), &native))
        return false;
    *rect = fromWin32(native);
    return true;
}

bool getClientRect(Hwnd window, Rect* rect) {
    RECT native{};
    if (!GetClientRect(toWin32(window), &native))
        return false;
    *rect = fromWin32(native);
    return true;
}

void adjustWindowRect(Rect* rect, std::uint32_t style) {
    RECT native = toWin32(*rect);
    AdjustWindowRect(&native, style, FALSE);
    *rect = fromWin32(native);
}

bool setWindowPos(Hwnd window, Hwnd insertAfter, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::uint32_t flags) {
    return SetWindowPos(toWin32(window), toWin32(insertAfter), x, y, width, height, flags);
}

bool moveWindow(Hwnd window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                bool repaint) {
    return MoveWindow(toWin32(window), x, y, width, height, repaint);
}

bool clientToScreen(Hwnd window, Point* point) {
    POINT native = toWin32(*point);
    if (!ClientToScreen(toWin32(window), &native))
        return false;
    *point = fromWin32(native);
    return true;
}

bool screenToClient(Hwnd window, Point* point) {
    POINT native = toWin32(*point);
    if (!ScreenToClient(toWin32(window), &native))
        return false;
    *point = fromWin32(native);
    return true;
}

bool showWindow(Hwnd window, int command) {
    return ShowWindow(toWin32(window), command);
}

bool isWindowVisible(Hwnd window) {
    return IsWindowVisible(toWin32(window));
}

bool enableWindow(Hwnd window, bool enable) {
    return EnableWindow(toWin32(window), enable);
}

bool isWindowEnabled(Hwnd window) {
    return IsWindowEnabled(toWin32(window));
}

Hwnd getParent(Hwnd window) {
    HWND native = toWin32(window);
    if (GetWindowLongPtrA(native, GWL_STYLE) & WS_CHILD)
        return fromWin32(GetAncestor(native, GA_PARENT));
    return fromWin32(GetWindow(native, GW_OWNER));
}

Hwnd getOwner(Hwnd window) {
    return fromWin32(GetWindow(toWin32(window), GW_OWNER));
}

bool isChild(Hwnd parent, Hwnd window) {
    return IsChild(toWin32(parent), toWin32(window));
}

std::uint32_t getWindowThreadId(Hwnd window) {
    return GetWindowThreadProcessId(toWin32(window), nullptr);
}

std::uint32_t currentThreadId() {
    return GetCurrentThreadId();
}

} // namespace platform
