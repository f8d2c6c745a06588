/*
 * Edits and reads popup menus by handle, leaving storage and locking to the menu table. An edit
 * passes a lambda to changeItems, which runs it on the stored list under the lock, so finding an
 * item and changing it are one step. A read takes a copy through itemsOf and works on that without
 * the lock. The lambdas must not call anything that takes the table's lock again, since its mutex
 * is not recursive.
 */
#include "platform/menu/menu.h"

#include "platform/base/copytext.h"
#include "platform/menu/menu_table.h"

namespace platform {

using namespace menus;

namespace {

constexpr std::uint32_t kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT;

} // namespace

Hmenu createPopupMenu() {
    return newMenu();
}

bool destroyMenu(Hmenu menu) {
    return removeMenu(menu);
}

bool appendMenu(Hmenu menu, std::uint32_t flags, std::uintptr_t id, const std::string& text) {
    return changeItems(menu, [&](std::vector<MenuItem>& items) {
        // A separator keeps its flags but gets id 0 and no text, whatever the caller passed.
        items.push_back(
            {flags, (flags & MF_SEPARATOR) ? 0 : id, (flags & MF_SEPARATOR) ? std::string() : text});
        return true;
    });
}

bool deleteMenu(Hmenu menu, std::uint32_t item, std::uint32_t flags) {
    return changeItems(menu, [&](std::vector<MenuItem>& items) {
        int at = indexOf(items, item, flags);
        if (at < 0)
            return false;
        items.erase(items.begin() + at);
        return true;
    });
}

namespace {

// Sets or clears `bit` of an item; the previous state of the bit, -1 for no item.
std::int32_t changeState(Hmenu menu, std::uint32_t item, std::uint32_t flags, std::uint32_t bits,
                         std::uint32_t value) {
    // Stays -1 for an unknown menu as well, since the lambda then does not run.
    std::int32_t previous = -1;
    changeItems(menu, [&](std::vector<MenuItem>& items) {
        int at = indexOf(items, item, flags);
        if (at < 0)
            return false;
        MenuItem& entry = items[static_cast<std::size_t>(at)];
        previous = static_cast<std::int32_t>(entry.flags & bits);
        // Only the bits in `bits` are replaced, which keeps MF_BYPOSITION out of the item: with
        // flags 0x0408 and bits 0x0008, an item at 0x0001 becomes 0x0009 and the old state
        // returned is 0.
        entry.flags = (entry.flags & ~bits) | (value & bits);
        return true;
    });
    return previous;
}

} // namespace

std::int32_t checkMenuItem(Hmenu menu, std::uint32_t item, std::uint32_t flags) {
    return changeState(menu, item, flags, MF_CHECKED, flags);
}

std::int32_t enableMenuItem(Hmenu menu, std::uint32_t item, std::uint32_t flags) {
    // Both bits are replaced together, so MF_ENABLED, which is 0, clears them both.
    return changeState(menu, item, flags, MF_GRAYED | MF_DISABLED, flags);
}

bool setMenuDefaultItem(Hmenu menu, std::uint32_t item, bool byPosition) {
    return changeItems(menu, [&](std::vector<MenuItem>& items) {
        // An item of -1 asks for no default: `at` is -1, matches no index, and the loop clears
        // MF_DEFAULT throughout. An item that is not found returns before the loop, so the old
        // default stays.
        int at = item == static_cast<std::uint32_t>(-1)
                     ? -1
                     : indexOf(items, item, byPosition ? MF_BYPOSITION : 0);
        if (at < 0 && item != static_cast<std::uint32_t>(-1))
            return false;
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i].flags =
                static_cast<int>(i) == at ? (items[i].flags | MF_DEFAULT) : (items[i].flags & ~MF_DEFAULT);
        return true;
    });
}

int getMenuItemCount(Hmenu menu) {
    auto items = itemsOf(menu);
    return items ? static_cast<int>(items->size()) : -1;
}

std::uint32_t getMenuState(Hmenu menu, std::uint32_t item, std::uint32_t flags) {
    auto items = itemsOf(menu);
    int at = items ? indexOf(*items, item, flags) : -1;
    if (at < 0)
        return 0xFFFFFFFF;
    const MenuItem& entry = (*items)[static_cast<std::size_t>(at)];
    // appendMenu stores the caller's flags whole, so the mask drops the bits that are neither
    // state nor kind.
    return entry.flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
}

int getMenuString(Hmenu menu, std::uint32_t item, char* buffer, int size, std::uint32_t flags) {
    auto items = itemsOf(menu);
    int at = items ? indexOf(*items, item, flags) : -1;
    if (at < 0)
        return 0;
    const std::string& text = (*items)[static_cast<std::size_t>(at)].text;
    // Without a buffer the result is the length of the text in bytes, terminator not counted. A
    // result of 0 can mean an empty text or no such item.
    if (!buffer || size <= 0)
        return static_cast<int>(text.size());
    return static_cast<int>(copyText(text, buffer, static_cast<std::size_t>(size)));
}

bool setMenuItemBitmaps(Hmenu menu, std::uint32_t item, std::uint32_t flags, GdiHandle unchecked,
                        GdiHandle checked) {
    return changeItems(menu, [&](std::vector<MenuItem>& items) {
        int at = indexOf(items, item, flags);
        if (at < 0)
            return false;
        items[static_cast<std::size_t>(at)].unchecked = unchecked;
        items[static_cast<std::size_t>(at)].checked = checked;
        return true;
    });
}

std::uintptr_t getMenuItemID(Hmenu menu, int position) {
    auto items = itemsOf(menu);
    if (!items || position < 0 || position >= static_cast<int>(items->size()))
        return static_cast<std::uintptr_t>(-1);
    return (*items)[static_cast<std::size_t>(position)].id;
}

} // namespace platform
