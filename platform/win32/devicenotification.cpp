// Device notifications on Win32 (user32): the platform's interface record and filter have the
// system's layout, so they pass straight through.

#include "platform/window/devicechange.h"

#include "platform/win32/windows.h"

#include "platform/win32/geometry.h"

namespace platform {

using win32::toWin32;

HDEVNOTIFY registerDeviceNotification(Hwnd recipient, const void* filter, std::uint32_t flags) {
    return RegisterDeviceNotificationA(toWin32(recipient), const_cast<void*>(filter), flags);
}

bool unregisterDeviceNotification(HDEVNOTIFY notification) {
    return UnregisterDeviceNotification(notification);
}

} // namespace platform
