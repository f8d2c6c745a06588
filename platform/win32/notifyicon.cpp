// The notification area on Win32 (shell32). The system keeps the icons and delivers the user's
// clicks; it lists no program's icons, so this process keeps a list of those it added, which
// notifyIcons gives and clickNotifyIcon clicks (a script's "tray"), as the taskbar would.

#include "platform/shell/notifyicon.h"

#include "platform/win32/windows.h"

#include "platform/win32/geometry.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform {

using win32::toWin32;

namespace {

struct Kept {
    NotifyIconInfo info;
    std::uint32_t callback = 0;
};

std::mutex g_mutex;
std::vector<Kept> g_icons;

::NOTIFYICONDATAA nativeOf(const NOTIFYICONDATAA& data) {
    ::NOTIFYICONDATAA native{};
    native.cbSize =
        data.cbSize == NOTIFYICONDATA_V1_SIZE ? NOTIFYICONDATAA_V1_SIZE : sizeof(::NOTIFYICONDATAA);
    native.hWnd = toWin32(data.hWnd);
    native.uID = data.uID;
    native.uFlags = data.uFlags;
    native.uCallbackMessage = data.uCallbackMessage;
    // The icon is a resource of the program's own file.
    native.hIcon = data.hIcon ? LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(data.hIcon)) : nullptr;
    std::memcpy(native.szTip, data.szTip, std::min(sizeof native.szTip, sizeof data.szTip));
    native.szTip[sizeof native.szTip - 1] = '\0';
    return native;
}

void remember(std::uint32_t message, const NOTIFYICONDATAA& data) {
    std::lock_guard lock(g_mutex);
    auto it = std::find_if(g_icons.begin(), g_icons.end(), [&](const Kept& kept) {
        return kept.info.window == data.hWnd && kept.info.id == data.uID;
    });
    if (message == NIM_DELETE) {
        if (it != g_icons.end())
            g_icons.erase(it);
        return;
    }
    if (it == g_icons.end())
        it = g_icons.insert(g_icons.end(), Kept{{GetCurrentProcessId(), data.hWnd, data.uID, 0, {}}, 0});
    if (data.uFlags & NIF_MESSAGE)
        it->callback = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON)
        it->info.icon = data.hIcon;
    if (data.uFlags & NIF_TIP)
        it->info.tip.assign(data.szTip, strnlen(data.szTip, sizeof data.szTip));
}

} // namespace

bool shellNotifyIcon(std::uint32_t message, const NOTIFYICONDATAA& data) {
    if (data.cbSize != sizeof(NOTIFYICONDATAA) && data.cbSize != NOTIFYICONDATA_V1_SIZE)
        return false;
    ::NOTIFYICONDATAA native = nativeOf(data);
    if (!Shell_NotifyIconA(message, &native))
        return false;
    remember(message, data);
    return true;
}

std::vector<NotifyIconInfo> notifyIcons() {
    std::lock_guard lock(g_mutex);
    std::vector<NotifyIconInfo> icons;
    for (const Kept& kept : g_icons)
        icons.push_back(kept.info);
    return icons;
}

bool clickNotifyIcon(std::uint32_t process, Hwnd window, std::uint32_t id, bool rightButton) {
    std::lock_guard lock(g_mutex);
    for (const Kept& kept : g_icons) {
        if (kept.info.process != process || kept.info.window != window || kept.info.id != id ||
            !kept.callback)
            continue;
        UINT down = rightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        PostMessageA(toWin32(window), kept.callback, id, down);
        PostMessageA(toWin32(window), kept.callback, id, down + 1);
        return true;
    }
    return false;
}

} // namespace platform
