/*
 * Holds the process's menus in one map from handle to item list, guarded by a single mutex.
 * Readers get a copy of the list, while writers hand in a function that edits it in place under
 * the lock.
 */
#include "platform/menu/menu_table.h"

#include <map>
#include <mutex>

namespace platform::menus {

namespace {

std::mutex g_mutex;
std::map<Hmenu, std::vector<MenuItem>> g_menus;
Hmenu g_next = 0x20010;

} // namespace

std::optional<std::vector<MenuItem>> itemsOf(Hmenu menu) {
    std::lock_guard lock(g_mutex);
    auto it = g_menus.find(menu);
    if (it == g_menus.end())
        return std::nullopt;
    return it->second;
}

bool changeItems(Hmenu menu, const std::function<bool(std::vector<MenuItem>&)>& change) {
    std::lock_guard lock(g_mutex);
    auto it = g_menus.find(menu);
    return it != g_menus.end() && change(it->second);
}

Hmenu newMenu() {
    std::lock_guard lock(g_mutex);
    Hmenu menu = g_next;
    g_next += 4;
    // Indexing the map is what creates the menu, with an empty list.
    g_menus[menu];
    return menu;
}

bool removeMenu(Hmenu menu) {
    std::lock_guard lock(g_mutex);
    return g_menus.erase(menu) > 0;
}

int indexOf(const std::vector<MenuItem>& items, std::uint32_t item, std::uint32_t flags) {
    if (flags & MF_BYPOSITION)
        return item < items.size() ? static_cast<int>(item) : -1;
    // Separators are skipped because appendMenu gives them id 0, which a search for command 0
    // would otherwise hit. Of items sharing an id the first wins. A position, by contrast, counts
    // separators too.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!(items[i].flags & MF_SEPARATOR) && items[i].id == item)
            return static_cast<int>(i);
    return -1;
}

} // namespace platform::menus
