#pragma once

// Popup menus (CreatePopupMenu, AppendMenu, TrackPopupMenu): items with texts, ids, check marks
// or bitmaps for their checked and unchecked states, a default item shown in bold, disabled items
// and separators. trackPopupMenu shows the menu as a popup window at a screen point and runs its
// own loop until an item is picked (its id is sent to the owner as WM_COMMAND, or returned with
// TPM_RETURNCMD) or the menu is dismissed.
//
// A window's system menu (GetSystemMenu) holds the commands its style offers; a program may add
// its own. Alt+Space opens it on the window (WM_SYSCOMMAND SC_KEYMENU), and the item chosen
// reaches the window as WM_SYSCOMMAND with the item's id.
//
// Ownership: the creator destroys a menu with destroyMenu; a system menu belongs to its window,
// and a bitmap given to an item stays its giver's. Threads: the owner's thread.

#include "platform/gdi/objects.h"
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
constexpr std::uint32_t TPM_CENTERALIGN = 0x0004;
constexpr std::uint32_t TPM_RIGHTALIGN = 0x0008;
constexpr std::uint32_t TPM_NONOTIFY = 0x0080;
constexpr std::uint32_t TPM_RETURNCMD = 0x0100;

// System commands of the system menu beyond childwindow.h's.
constexpr std::uint32_t SC_SIZE = 0xF000;
constexpr std::uint32_t SC_MOVE = 0xF010;
constexpr std::uint32_t SC_KEYMENU = 0xF100;

// The system's bitmaps (loadBitmap with no instance): the caption's restore and minimise glyphs.
constexpr std::uintptr_t OBM_CLOSE = 32754;
constexpr std::uintptr_t OBM_RESTORE = 32747;
constexpr std::uintptr_t OBM_REDUCE = 32749;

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

// The bitmaps drawn in an item's check column when it is unchecked and checked (null: none, the
// check mark when checked).
bool setMenuItemBitmaps(Hmenu, std::uint32_t item, std::uint32_t flags, GdiHandle unchecked,
                        GdiHandle checked);
// The window's system menu, made at the first call: Restore, Move, Size, Minimize, Maximize and
// Close, each enabled as the window's style allows. `revert` puts the standard one back and
// returns 0.
Hmenu getSystemMenu(Hwnd, bool revert);
// A system bitmap (instance 0 and an OBM_* id): a new bitmap the caller deletes; null for others.
GdiHandle loadBitmap(std::uintptr_t instance, std::uintptr_t id);

// Shows the menu at screen point (x, y) for `owner` and waits for a choice. The menu's left edge
// is at x, its right edge with TPM_RIGHTALIGN, its middle with TPM_CENTERALIGN. With TPM_RETURNCMD the
// chosen id is returned (0 for none) and no WM_COMMAND is sent; otherwise true when an item was
// chosen, and the owner gets WM_COMMAND (posted) with its id.
std::intptr_t trackPopupMenu(Hmenu, std::uint32_t flags, std::int32_t x, std::int32_t y, Hwnd owner);
// The menu shown by the thread's open popup window, 0 when none is open.
Hmenu menuOfPopup(Hwnd popup);
// Ends the thread's open popup menu without a choice (what Escape or a click beside it does).
bool endMenu();

} // namespace platform
