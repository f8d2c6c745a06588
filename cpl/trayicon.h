#pragma once

// The control panel's icon in the notification area. A left click shows or hides the main window;
// a right click opens a menu in the user's language (chosen anew at every right click from the
// user's locale) with a show-or-hide item and an exit item; the item chosen arrives at the main
// window as a command (commandevent.h), which hands it back to OnCommand first. Shown through the
// platform's notification area (platform/qt/notifyicon.h), with or without a desktop tray.
//
// Threads: the Qt GUI thread. Owned by the main window; the owner window is not owned and is
// asked for again (mainWindow) at every callback.

#include "platform/qt/notifyicon.h"

#include <QIcon>
#include <QPixmap>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QWidget;

namespace cpl {

class CTrayIcon {
public:
    static constexpr std::uint32_t kCallbackMessage = 0x0400 + 244;
    static constexpr std::uint32_t kIconId = 1;
    static constexpr std::uint32_t kShowHideCommand = 34111;
    static constexpr std::uint32_t kExitCommand = 34112;

    explicit CTrayIcon(std::function<QWidget*()> mainWindow);
    ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // Puts the icon into the notification area with the main window as its owner.
    bool Add(const std::string& tip, const QIcon& icon);
    // Takes it out; a second call simply fails.
    bool Remove();

    // The callback message: `lparam` is the mouse message. Returns 1.
    int OnTrayMessage(std::uint32_t wparam, std::uint32_t lparam);
    // Every command of the main window comes here first; only the low 16 bits of `wparam` count.
    // Returns 1.
    int OnCommand(std::uint32_t wparam, std::uint32_t lparam);

    // The menu as it was filled at the last right click (null before the first Add).
    QMenu* popupMenu() const { return m_popup.get(); }
    void SetShowHideItems(bool on) { m_showHideItems = on; }

    // Called with the menu just before it opens, its items ready (for the program's output).
    std::function<void(const QMenu&)> onMenuShown;

private:
    void refreshOwner();
    void fillMenu();
    void showOrHide(bool bringToFront);

    std::function<QWidget*()> m_mainWindow;
    QPointer<QWidget> m_owner;
    platform::qt::NotifyIconData m_record;
    std::unique_ptr<QMenu> m_popup;
    bool m_showHideItems = true;
    QPixmap m_showBitmap;
    QPixmap m_hideBitmap;
};

} // namespace cpl
