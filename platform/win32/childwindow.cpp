// Child windows on Win32 (user32): control ids, window memory, subclassing, z-order and update
// locks are the system's own.

#include "platform/window/childwindow.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

#include "platform/win32/windows.h"

#include "platform/win32/geometry.h"
#include "platform/win32/module_instance.h"
#include "platform/win32/procedures.h"

namespace platform {

using win32::fromWin32;
using win32::toWin32;

Hwnd createWindowEx(std::uint32_t exStyle, const std::string& className, const std::string& title,
                    std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, Hwnd parent, std::uintptr_t menu, void* createParams) {
    return fromWin32(CreateWindowExA(exStyle, className.c_str(), title.c_str(), style, x, y, width, height,
                                     toWin32(parent), reinterpret_cast<HMENU>(menu), win32::moduleInstance(),
                                     createParams));
}

int getDlgCtrlID(Hwnd window) {
    return GetDlgCtrlID(toWin32(window));
}

Hwnd getWindow(Hwnd window, std::uint32_t relation) {
    return fromWin32(GetWindow(toWin32(window), relation));
}

int getClassName(Hwnd window, char* buffer, int size) {
    return GetClassNameA(toWin32(window), buffer, size);
}

LResult callWindowProc(WndProc proc, Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
    return CallWindowProcA(win32::procedure<WNDPROC>(proc), toWin32(window), message, wParam, lParam);
}

std::intptr_t getWindowLongPtr(Hwnd window, int index) {
    return GetWindowLongPtrA(toWin32(window), index);
}

std::intptr_t setWindowLongPtr(Hwnd window, int index, std::intptr_t value) {
    return SetWindowLongPtrA(toWin32(window), index, value);
}

bool lockWindowUpdate(Hwnd window) {
    return LockWindowUpdate(toWin32(window));
}

LResult notifyParentCommand(Hwnd control, std::uint32_t code) {
    HWND native = toWin32(control);
    return SendMessageA(GetParent(native), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(native), code),
                        reinterpret_cast<LPARAM>(native));
}

LResult notifyParent(Hwnd control, NMHDR& header) {
    HWND native = toWin32(control);
    header.hwndFrom = control;
    header.idFrom = static_cast<std::uintptr_t>(GetDlgCtrlID(native));
    return SendMessageA(GetParent(native), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

bool updateWindow(Hwnd window) {
    return UpdateWindow(toWin32(window));
}

} // namespace platform
