// Kernel objects on Win32: the last error, handles, events, waits, time.

#include "platform/base/lasterror.h"
#include "platform/kernel/event.h"
#include "platform/kernel/handle.h"
#include "platform/time/time.h"

#include "platform/win32/windows.h"

#include "platform/win32/handles.h"

#include <mmsystem.h>

namespace platform {

std::uint32_t lastError() {
    return GetLastError();
}

void setLastError(std::uint32_t code) {
    SetLastError(code);
}

bool closeHandle(Handle handle) {
    return CloseHandle(win32::win32Handle(handle));
}

Handle createEvent(bool manualReset, bool initialState) {
    return win32::platformHandle(CreateEventA(nullptr, manualReset, initialState, nullptr));
}

bool setEvent(Handle event) {
    return SetEvent(win32::win32Handle(event));
}

bool resetEvent(Handle event) {
    return ResetEvent(win32::win32Handle(event));
}

std::uint32_t waitForSingleObject(Handle object, std::uint32_t milliseconds) {
    return WaitForSingleObject(win32::win32Handle(object), milliseconds);
}

std::uint32_t timeGetTime() {
    return ::timeGetTime();
}

void sleepMs(std::uint32_t milliseconds) {
    Sleep(milliseconds);
}

std::uint32_t tickCount() {
    return GetTickCount();
}

} // namespace platform
