#include "cpl/trayicon.h"

#include "cpl/traytexts.h"

#include "framework/application.h"
#include "framework/window.h"

#include "platform/nls/locale.h"
#include "platform/window/input.h"

namespace cpl {

using namespace platform;

CTrayIcon::CTrayIcon() : m_showBitmap(loadBitmap(0, OBM_RESTORE)), m_hideBitmap(loadBitmap(0, OBM_REDUCE)) {}

CTrayIcon::~CTrayIcon() {
    Remove();
    deleteObject(m_showBitmap);
    deleteObject(m_hideBitmap);
}

void CTrayIcon::refreshOwner() {
    fw::CApplication* app = fw::CApplication::current();
    m_owner = app ? app->GetMainWnd() : nullptr;
}

bool CTrayIcon::Add(const std::string& tip, std::uintptr_t iconResource) {
    refreshOwner();
    m_record = {};
    m_record.hWnd = m_owner ? m_owner->GetSafeHwnd() : 0;
    m_record.uID = kIconId;
    m_record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_record.uCallbackMessage = kCallbackMessage;
    m_record.hIcon = loadIcon(0, iconResource);
    tip.copy(m_record.szTip, sizeof m_record.szTip - 1);
    if (!m_popup)
        m_popup = createPopupMenu();
    return shellNotifyIcon(NIM_ADD, m_record);
}

bool CTrayIcon::Remove() {
    if (m_popup)
        destroyMenu(m_popup);
    m_popup = 0;
    return m_record.hWnd && shellNotifyIcon(NIM_DELETE, m_record);
}

void CTrayIcon::showOrHide(bool bringToFront) {
    if (!m_owner || !m_owner->IsWindow())
        return;
    if (m_owner->IsWindowVisible()) {
        m_owner->ShowWindow(SW_HIDE);
        return;
    }
    m_owner->ShowWindow(SW_RESTORE);
    setForegroundWindow(m_owner->GetSafeHwnd());
    if (bringToFront) {
        // Over every other program's windows for a moment: to the front.
        m_owner->SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        m_owner->SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

void CTrayIcon::fillMenu() {
    const TrayTexts& texts = trayTextsFor(primaryLanguage(getUserDefaultLCID()));
    for (int position = getMenuItemCount(m_popup) - 1; position >= 0; --position)
        deleteMenu(m_popup, static_cast<std::uint32_t>(position), MF_BYPOSITION);
    if (!m_showHideItems)
        return;
    bool visible = m_owner && m_owner->IsWindowVisible();
    appendMenu(m_popup, MF_STRING, kShowHideCommand, visible ? texts.hide : texts.show);
    GdiHandle bitmap = visible ? m_hideBitmap : m_showBitmap;
    setMenuItemBitmaps(m_popup, kShowHideCommand, MF_BYCOMMAND, bitmap, bitmap);
    setMenuDefaultItem(m_popup, kShowHideCommand, false);
    appendMenu(m_popup, MF_SEPARATOR, 0, "");
    appendMenu(m_popup, MF_STRING, kExitCommand, texts.exit);
}

void CTrayIcon::trackMenu() {
    Hwnd owner = m_owner ? m_owner->GetSafeHwnd() : 0;
    Point cursor;
    getCursorPos(&cursor);
    // The owner in front, so that the menu closes when the user clicks elsewhere, and a message
    // after it, so that the loop notices the menu has gone.
    setForegroundWindow(owner);
    m_tracking = true;
    trackPopupMenu(m_popup, TPM_RIGHTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, owner);
    m_tracking = false;
    postMessage(owner, WM_NULL, 0, 0);
}

int CTrayIcon::OnTrayMessage(WParam, LParam lparam) {
    refreshOwner();
    if (m_tracking) {
        // A click on the icon while its menu is open is a click beside the menu: it closes it.
        if (lparam == WM_LBUTTONDOWN || lparam == WM_RBUTTONDOWN)
            endMenu();
        return 1;
    }
    if (lparam == WM_LBUTTONDOWN) {
        showOrHide(false);
    } else if (lparam == WM_RBUTTONDOWN && m_popup) {
        fillMenu();
        if (onMenuShown)
            onMenuShown(m_popup);
        trackMenu();
    }
    return 1;
}

int CTrayIcon::OnCommand(WParam wparam, LParam) {
    refreshOwner();
    switch (wparam & 0xFFFF) {
    case kShowHideCommand:
        showOrHide(true);
        break;
    case kExitCommand:
        if (m_owner)
            m_owner->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    default:
        break;
    }
    return 1;
}

std::string menuLine(Hmenu menu) {
    std::string line = "menu";
    for (int i = 0; i < getMenuItemCount(menu); ++i) {
        if (getMenuState(menu, static_cast<std::uint32_t>(i), MF_BYPOSITION) & MF_SEPARATOR) {
            line += " -";
            continue;
        }
        char text[128] = {};
        getMenuString(menu, static_cast<std::uint32_t>(i), text, sizeof text, MF_BYPOSITION);
        line += std::string(" \"") + text + "\"";
    }
    return line;
}

} // namespace cpl
