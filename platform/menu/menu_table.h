#pragma once

// Internal: the process's menus, by handle. Each menu is a list of items; a handle of a destroyed
// menu is never reused.
// Threads: any; the table is locked inside, and callers get copies.

#include "platform/menu/menu.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::menus {

struct MenuItem {
    std::uint32_t flags = 0; // MF_* of the item's state and kind
    std::uintptr_t id = 0;
    std::string text;
    GdiHandle unchecked = nullptr; // setMenuItemBitmaps; not owned
    GdiHandle checked = nullptr;
};

std::optional<std::vector<MenuItem>> itemsOf(Hmenu);
// Runs `change` on the menu's items under the lock; false for an unknown menu.
bool changeItems(Hmenu, const std::function<bool(std::vector<MenuItem>&)>& change);
Hmenu newMenu();
bool removeMenu(Hmenu);
// The index of an item given by command id or by position (MF_BYPOSITION), -1 for none.
int indexOf(const std::vector<MenuItem>& items, std::uint32_t item, std::uint32_t flags);

} // namespace platform::menus
