#pragma once

// Popup menus (CreatePopupMenu, AppendMenu, TrackPopupMenu): items with texts, ids, check marks,
// a default item shown in bold, disabled items and separators. trackPopupMenu shows the menu as a
// popup window at a screen point and runs its own loop until an item is picked (its id is sent to
// the owner as WM_COMMAND, or returned with TPM_RETURNCMD) or the menu is dismissed.
//
// Ownership: the creator destroys a menu with destroyMenu. Threads: the owner's thread.

#include "platform/window/types.h"

#include <cstdint>
#include <string>

namespace platform {

using Hmenu = std::uintptr_t;

constexpr std::uint32_t MF_STRING = 0x0000;
constexpr std::uint32_t MF_ENABLED = 0x0000;
constexpr std::uint32_t MF_UNCHECKED = 0x0000;
constexpr std::uint32_t MF_BYCOMMAND = 0x0000;
constexpr std::uint32_t MF_GRAYED = 0x0001;
constexpr std::uint32_t MF_DISABLED = 0x0002;
constexpr std::uint32_t MF_CHECKED = 0x0008;
constexpr std::uint32_t MF_POPUP = 0x0010;
constexpr std::uint32_t MF_DEFAULT = 0x1000;
constexpr std::uint32_t MF_SEPARATOR = 0x0800;
constexpr std::uint32_t MF_BYPOSITION = 0x0400;

constexpr std::uint32_t TPM_LEFTALIGN = 0x0000;
constexpr std::uint32_t TPM_RIGHTBUTTON = 0x0002;
constexpr std::uint32_t TPM_NONOTIFY = 0x0080;
constexpr std::uint32_t TPM_RETURNCMD = 0x0100;

// The window class of an open popup menu.
constexpr const char* kPopupMenuClass = "#32768";

Hmenu createPopupMenu();
bool destroyMenu(Hmenu);
bool appendMenu(Hmenu, std::uint32_t flags, std::uintptr_t id, const std::string& text);
bool deleteMenu(Hmenu, std::uint32_t item, std::uint32_t flags);
// Returns the previous check state (MF_CHECKED or MF_UNCHECKED), -1 when there is no such item.
std::int32_t checkMenuItem(Hmenu, std::uint32_t item, std::uint32_t flags);
std::int32_t enableMenuItem(Hmenu, std::uint32_t item, std::uint32_t flags);
bool setMenuDefaultItem(Hmenu, std::uint32_t item, bool byPosition);
int getMenuItemCount(Hmenu);
std::uint32_t getMenuState(Hmenu, std::uint32_t item, std::uint32_t flags);
int getMenuString(Hmenu, std::uint32_t item, char* buffer, int size, std::uint32_t flags);
std::uintptr_t getMenuItemID(Hmenu, int position);

// Shows the menu at screen point (x, y) for `owner` and waits for a choice. With TPM_RETURNCMD the
// chosen id is returned (0 for none) and no WM_COMMAND is sent; otherwise true when an item was
// chosen, and the owner gets WM_COMMAND (posted) with its id.
std::intptr_t trackPopupMenu(Hmenu, std::uint32_t flags, std::int32_t x, std::int32_t y, Hwnd owner);
// The menu shown by the thread's open popup window, 0 when none is open.
Hmenu menuOfPopup(Hwnd popup);
// Ends the thread's open popup menu without a choice (what Escape or a click beside it does).
bool endMenu();

} // namespace platform
