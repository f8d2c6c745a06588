#pragma once

// The notification area of the taskbar (Shell_NotifyIcon): a program's icons with their tips, kept
// in the machine so that every program of it, and the machine tool, sees them. A click on an icon
// (a user's, or the machine tool's `machine tray click`) reaches the icon's owner window as its
// callback message: wParam the icon id, lParam the mouse message.
//
// Threads: shellNotifyIcon on the owner window's thread. Clicks arrive in the owner's queue.

#include "platform/window/types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr std::uint32_t NIM_ADD = 0;
constexpr std::uint32_t NIM_MODIFY = 1;
constexpr std::uint32_t NIM_DELETE = 2;
constexpr std::uint32_t NIF_MESSAGE = 1;
constexpr std::uint32_t NIF_ICON = 2;
constexpr std::uint32_t NIF_TIP = 4;

// In the system's layout of the shell's fifth version (488 bytes on 32-bit Windows).
struct NOTIFYICONDATAA {
    std::uint32_t cbSize = sizeof(NOTIFYICONDATAA);
    Hwnd hWnd = 0;
    std::uint32_t uID = 0;
    std::uint32_t uFlags = 0;
    std::uint32_t uCallbackMessage = 0;
    std::uintptr_t hIcon = 0; // the icon's resource number in this system
    char szTip[128] = {};
    std::uint32_t dwState = 0;
    std::uint32_t dwStateMask = 0;
    char szInfo[256] = {};
    std::uint32_t uTimeout = 0;
    char szInfoTitle[64] = {};
    std::uint32_t dwInfoFlags = 0;
};

// The record's size in the shell's first version: up to a 64-character tip.
constexpr std::uint32_t NOTIFYICONDATA_V1_SIZE = offsetof(NOTIFYICONDATAA, szTip) + 64;

// NIM_ADD, NIM_MODIFY or NIM_DELETE. False for a record of another size, no window, adding an icon
// that is there, or changing or deleting one that is not.
bool shellNotifyIcon(std::uint32_t message, const NOTIFYICONDATAA& data);

struct NotifyIconInfo {
    std::uint32_t process = 0; // the owning program's process number
    Hwnd window = 0;
    std::uint32_t id = 0;
    std::uintptr_t icon = 0;
    std::string tip;
};
// The icons of the machine, oldest first.
std::vector<NotifyIconInfo> notifyIcons();
// A click on an icon, as the taskbar delivers it: the owner gets its callback message with
// WM_LBUTTONDOWN / WM_LBUTTONUP (or the right button's). False when there is no such icon.
bool clickNotifyIcon(std::uint32_t process, Hwnd window, std::uint32_t id, bool rightButton);

} // namespace platform
