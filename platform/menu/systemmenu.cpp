// Windows' system menus: one menu per window that asked for it, holding the commands of its
// style, shown at the window's top-left corner when Alt+Space asks for it; the item chosen comes
// back to the window as WM_SYSCOMMAND.
//
// Threads: the window's thread. The table is locked; a window that is gone has its menu
// destroyed at the next lookup.

#include "platform/menu/menu.h"

#include "platform/window/childwindow.h"
#include "platform/window/message.h"
#include "platform/window/systemmenu_hook.h"
#include "platform/window/window.h"

#include <map>
#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
std::map<Hwnd, Hmenu> g_menus;

void forgetGoneLocked() {
    for (auto it = g_menus.begin(); it != g_menus.end();) {
        if (isWindow(it->first)) {
            ++it;
            continue;
        }
        destroyMenu(it->second);
        it = g_menus.erase(it);
    }
}

Hmenu standardMenu(Hwnd window) {
    auto style = static_cast<std::uint32_t>(getWindowLong(window, GWL_STYLE));
    auto exStyle = static_cast<std::uint32_t>(getWindowLong(window, GWL_EXSTYLE));
    auto enabledIf = [](bool on) { return on ? MF_ENABLED : MF_GRAYED; };
    Hmenu menu = createPopupMenu();
    // A dialog's frame can only be moved and closed: its menu says no more.
    if (exStyle & WS_EX_DLGMODALFRAME) {
        appendMenu(menu, MF_STRING, SC_MOVE, "&Move");
        appendMenu(menu, MF_SEPARATOR, 0, "");
        appendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
        setMenuDefaultItem(menu, SC_CLOSE, false);
        return menu;
    }
    // A window that is neither minimised nor maximised has nothing to restore.
    appendMenu(menu, MF_STRING | MF_GRAYED, SC_RESTORE, "&Restore");
    appendMenu(menu, MF_STRING, SC_MOVE, "&Move");
    appendMenu(menu, MF_STRING | enabledIf(style & WS_THICKFRAME), SC_SIZE, "&Size");
    appendMenu(menu, MF_STRING | enabledIf(style & WS_MINIMIZEBOX), SC_MINIMIZE, "Mi&nimize");
    appendMenu(menu, MF_STRING | enabledIf(style & WS_MAXIMIZEBOX), SC_MAXIMIZE, "Ma&ximize");
    appendMenu(menu, MF_SEPARATOR, 0, "");
    appendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    setMenuDefaultItem(menu, SC_CLOSE, false);
    return menu;
}

void openSystemMenu(Hwnd window) {
    Hmenu menu = getSystemMenu(window, false);
    if (!menu)
        return;
    Point corner{0, 0};
    clientToScreen(window, &corner);
    std::intptr_t chosen = trackPopupMenu(menu, TPM_RETURNCMD, corner.x, corner.y, window);
    if (chosen)
        postMessage(window, WM_SYSCOMMAND, static_cast<WParam>(chosen), 0);
}

// Installed while the library loads: the system menu is part of the system, not of any program.
[[maybe_unused]] const bool g_installed = (windowing::setSystemMenuHandler(&openSystemMenu), true);

} // namespace

Hmenu getSystemMenu(Hwnd window, bool revert) {
    if (!isWindow(window))
        return 0;
    std::lock_guard lock(g_mutex);
    forgetGoneLocked();
    auto it = g_menus.find(window);
    if (revert) {
        if (it != g_menus.end()) {
            destroyMenu(it->second);
            g_menus.erase(it);
        }
        return 0;
    }
    if (it == g_menus.end())
        it = g_menus.emplace(window, standardMenu(window)).first;
    return it->second;
}

} // namespace platform
