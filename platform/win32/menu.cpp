// Popup menus on Win32 (user32): the system's menus, its tracking loop, the windows' system menus
// and the system's bitmaps.

#include "platform/menu/menu.h"

#include "platform/win32/windows.h"

#include "platform/win32/geometry.h"

namespace platform {

using win32::toWin32;

namespace {

HMENU native(Hmenu menu) {
    return reinterpret_cast<HMENU>(menu);
}

// The menu of the popup window that TrackPopupMenu shows, kept while it is open.
thread_local HMENU t_tracked = nullptr;

} // namespace

Hmenu createPopupMenu() {
    return reinterpret_cast<Hmenu>(CreatePopupMenu());
}

bool destroyMenu(Hmenu menu) {
    return DestroyMenu(native(menu));
}

bool appendMenu(Hmenu menu, std::uint32_t flags, std::uintptr_t id, const std::string& text) {
    return AppendMenuA(native(menu), flags, id, (flags & MF_SEPARATOR) ? nullptr : text.c_str());
}

bool deleteMenu(Hmenu menu, std::uint32_t item, std::uint32_t flags) {
    return DeleteMenu(native(menu), item, flags);
}

std::int32_t checkMenuItem(Hmenu menu, std::uint32_t item, std::uint32_t flags) {
    return static_cast<std::int32_t>(CheckMenuItem(native(menu), item, flags));
}

std::int32_t enableMenuItem(Hmenu menu, std::uint32_t item, std::uint32_t flags) {
    return static_cast<std::int32_t>(EnableMenuItem(native(menu), item, flags));
}

bool setMenuDefaultItem(Hmenu menu, std::uint32_t item, bool byPosition) {
    return SetMenuDefaultItem(native(menu), item, byPosition);
}

int getMenuItemCount(Hmenu menu) {
    return GetMenuItemCount(native(menu));
}

std::uint32_t getMenuState(Hmenu menu, std::uint32_t item, std::uint32_t flags) {
    return GetMenuState(native(menu), item, flags);
}

int getMenuString(Hmenu menu, std::uint32_t item, char* buffer, int size, std::uint32_t flags) {
    return GetMenuStringA(native(menu), item, buffer, size, flags);
}

bool setMenuItemBitmaps(Hmenu menu, std::uint32_t item, std::uint32_t flags, GdiHandle unchecked,
                        GdiHandle checked) {
    return SetMenuItemBitmaps(native(menu), item, flags, reinterpret_cast<HBITMAP>(unchecked),
                              reinterpret_cast<HBITMAP>(checked));
}

Hmenu getSystemMenu(Hwnd window, bool revert) {
    return reinterpret_cast<Hmenu>(GetSystemMenu(toWin32(window), revert));
}

GdiHandle loadBitmap(std::uintptr_t instance, std::uintptr_t id) {
    return reinterpret_cast<GdiHandle>(
        LoadBitmapA(reinterpret_cast<HINSTANCE>(instance), MAKEINTRESOURCEA(id)));
}

std::uintptr_t getMenuItemID(Hmenu menu, int position) {
    return static_cast<std::uintptr_t>(static_cast<std::int32_t>(GetMenuItemID(native(menu), position)));
}

std::intptr_t trackPopupMenu(Hmenu menu, std::uint32_t flags, std::int32_t x, std::int32_t y, Hwnd owner) {
    t_tracked = native(menu);
    // The system's popup window must be in front for its menu to close again (SetForegroundWindow).
    SetForegroundWindow(toWin32(owner));
    BOOL result = TrackPopupMenu(native(menu), flags, x, y, 0, toWin32(owner), nullptr);
    t_tracked = nullptr;
    PostMessageA(toWin32(owner), WM_NULL, 0, 0);
    return result;
}

Hmenu menuOfPopup(Hwnd popup) {
    char name[16];
    if (!t_tracked || !GetClassNameA(toWin32(popup), name, sizeof name) || lstrcmpA(name, "#32768") != 0)
        return 0;
    return reinterpret_cast<Hmenu>(t_tracked);
}

bool endMenu() {
    return EndMenu();
}

} // namespace platform
