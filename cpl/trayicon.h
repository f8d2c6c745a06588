#pragma once

// The control panel's icon in the notification area. A left click shows or hides the main window;
// a right click opens a menu in the user's language (chosen anew at every right click from the
// user's locale) with a show-or-hide item, which carries the system's restore or reduce bitmap,
// and an exit item. The menu runs the system's popup loop; the item chosen reaches the main window
// as WM_COMMAND, which hands it back to OnCommand first. Exit posts the system close command.
//
// Threads: the main window's thread. Owned by the main window; the owner window is not owned and
// is asked for again (the application's main window) at every callback. The menu and bitmaps are
// the icon's.

#include "platform/menu/menu.h"
#include "platform/shell/notifyicon.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fw {
class CWindow;
}

namespace cpl {

class CTrayIcon {
public:
    static constexpr std::uint32_t kCallbackMessage = 0x0400 + 244;
    static constexpr std::uint32_t kIconId = 1;
    static constexpr std::uint32_t kShowHideCommand = 34111;
    static constexpr std::uint32_t kExitCommand = 34112;

    CTrayIcon();
    ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // Puts the icon (a resource of the program) into the notification area with the main window
    // as its owner, and makes the popup menu.
    bool Add(const std::string& tip, std::uintptr_t iconResource);
    // Takes it out and destroys the menu; a second call simply fails.
    bool Remove();

    // The callback message: `lparam` is the mouse message. Returns 1.
    int OnTrayMessage(platform::WParam wparam, platform::LParam lparam);
    // Every command of the main window comes here first; only the low 16 bits of `wparam` count.
    // Returns 1.
    int OnCommand(platform::WParam wparam, platform::LParam lparam);

    // The menu as it was filled at the last right click (0 before the first Add).
    platform::Hmenu popupMenu() const { return m_popup; }
    void SetShowHideItems(bool on) { m_showHideItems = on; }

    // Called with the menu just before it opens, its items ready (for the program's output).
    std::function<void(platform::Hmenu)> onMenuShown;

private:
    void refreshOwner();
    void fillMenu();
    void showOrHide(bool bringToFront);
    void trackMenu();

    fw::CWindow* m_owner = nullptr;
    platform::NOTIFYICONDATAA m_record;
    platform::Hmenu m_popup = 0;
    bool m_showHideItems = true;
    bool m_tracking = false;
    platform::GdiHandle m_showBitmap;
    platform::GdiHandle m_hideBitmap;
};

// The menu's items as the program reports them: `menu "&Hide" - "&Exit"`.
std::string menuLine(platform::Hmenu menu);

} // namespace cpl
