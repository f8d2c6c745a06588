// Message queues and timers on Win32 (user32).

#include "platform/window/message.h"

#include "platform/win32/windows.h"

#include "platform/win32/geometry.h"
#include "platform/win32/procedures.h"

namespace platform {

using win32::fromWin32;
using win32::toWin32;

bool postMessage(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
    return PostMessageA(toWin32(window), message, wParam, lParam);
}

bool postThreadMessage(std::uint32_t threadId, std::uint32_t message, WParam wParam, LParam lParam) {
    return PostThreadMessageA(threadId, message, wParam, lParam);
}

void postQuitMessage(int exitCode) {
    PostQuitMessage(exitCode);
}

LResult sendMessage(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
    return SendMessageA(toWin32(window), message, wParam, lParam);
}

bool sendMessageTimeout(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam,
                        std::uint32_t timeoutMs, LResult* result) {
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(toWin32(window), message, wParam, lParam, SMTO_NORMAL, timeoutMs, &answer))
        return false;
    if (result)
        *result = static_cast<LResult>(answer);
    return true;
}

bool sendNotifyMessage(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
    return SendNotifyMessageA(toWin32(window), message, wParam, lParam);
}

bool peekMessage(Msg* message, Hwnd filter, std::uint32_t first, std::uint32_t last, std::uint32_t options) {
    MSG native{};
    if (!PeekMessageA(&native, toWin32(filter), first, last, options))
        return false;
    *message = fromWin32(native);
    return true;
}

int getMessage(Msg* message, Hwnd filter, std::uint32_t first, std::uint32_t last) {
    MSG native{};
    int result = GetMessageA(&native, toWin32(filter), first, last);
    if (result != -1)
        *message = fromWin32(native);
    return result;
}

void waitMessage() {
    WaitMessage();
}

bool translateMessage(const Msg& message) {
    MSG native = toWin32(message);
    return TranslateMessage(&native);
}

LResult dispatchMessage(const Msg& message) {
    MSG native = toWin32(message);
    return DispatchMessageA(&native);
}

LResult callWindowProc(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
    auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(toWin32(window), GWLP_WNDPROC));
    return proc ? CallWindowProcA(proc, toWin32(window), message, wParam, lParam) : 0;
}

LResult defWindowProc(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
    return DefWindowProcA(toWin32(window), message, wParam, lParam);
}

std::uintptr_t setTimer(Hwnd window, std::uintptr_t id, std::uint32_t periodMs, TimerProc proc) {
    return SetTimer(toWin32(window), id, periodMs, win32::procedure<TIMERPROC>(proc));
}

bool killTimer(Hwnd window, std::uintptr_t id) {
    return KillTimer(toWin32(window), id);
}

} // namespace platform
