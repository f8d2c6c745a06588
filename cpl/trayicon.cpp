/*
 * Runs a notification-area icon that toggles or closes a main window. Mouse messages enter through
 * OnTrayMessage; a chosen menu item is posted to the owner as a CommandEvent and takes effect when
 * OnCommand receives it. Both entry points refresh m_owner first, and the helpers rely on that.
 */
#include "cpl/trayicon.h"

#include "cpl/commandevent.h"
#include "cpl/traytexts.h"
#include "platform/nls/locale.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStyle>
#include <QWidget>

namespace cpl {

namespace qt = platform::qt;

namespace {

// The system's restore and reduce glyphs (the title bar's restore and minimise buttons).
QPixmap systemBitmap(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which).pixmap(16, 16);
}

} // namespace

CTrayIcon::CTrayIcon(std::function<QWidget*()> mainWindow)
    : m_mainWindow(std::move(mainWindow)), m_showBitmap(systemBitmap(QStyle::SP_TitleBarNormalButton)),
      m_hideBitmap(systemBitmap(QStyle::SP_TitleBarMinButton)) {}

CTrayIcon::~CTrayIcon() {
    Remove();
}

void CTrayIcon::refreshOwner() {
    // m_owner is a QPointer, so it turns null if the window is destroyed, which is why its users
    // test it.
    m_owner = m_mainWindow();
}

bool CTrayIcon::Add(const std::string& tip, const QIcon& icon) {
    refreshOwner();
    m_record = {};
    m_record.window = m_owner;
    m_record.id = kIconId;
    m_record.flags = qt::NIF_MESSAGE | qt::NIF_ICON | qt::NIF_TIP;
    m_record.callbackMessage = kCallbackMessage;
    m_record.icon = icon;
    m_record.tip = tip.substr(0, qt::kTipLength);
    m_popup = std::make_unique<QMenu>();
    // The item chosen reaches the owner as an ordinary command.
    QObject::connect(m_popup.get(), &QMenu::triggered, m_popup.get(), [this](QAction* chosen) {
        if (m_owner)
            QApplication::postEvent(m_owner, new CommandEvent(chosen->data().toUInt()));
    });
    return qt::shellNotifyIcon(qt::NIM_ADD, m_record);
}

bool CTrayIcon::Remove() {
    m_popup.reset();
    // Before the first Add the record has no window, so this returns false without calling the
    // platform.
    return m_record.window && qt::shellNotifyIcon(qt::NIM_DELETE, m_record);
}

void CTrayIcon::showOrHide(bool bringToFront) {
    if (!m_owner)
        return;
    // Qt counts a minimised window as visible, so the first call hides it and the next one
    // restores it with showNormal.
    if (m_owner->isVisible()) {
        m_owner->hide();
        return;
    }
    m_owner->showNormal();
    m_owner->activateWindow();
    if (bringToFront)
        m_owner->raise();
}

void CTrayIcon::fillMenu() {
    const TrayTexts& texts = trayTextsFor(platform::primaryLanguage(platform::getUserDefaultLCID()));
    m_popup->clear();
    // With the items switched off the menu stays empty, without even the exit item.
    if (!m_showHideItems)
        return;
    bool visible = m_owner && m_owner->isVisible();
    QAction* showHide = m_popup->addAction(QIcon(visible ? m_hideBitmap : m_showBitmap),
                                           QString::fromUtf8(visible ? texts.hide : texts.show));
    showHide->setData(kShowHideCommand);
    m_popup->setDefaultAction(showHide);
    m_popup->addSeparator();
    m_popup->addAction(QString::fromUtf8(texts.exit))->setData(kExitCommand);
}

int CTrayIcon::OnTrayMessage(std::uint32_t, std::uint32_t lparam) {
    refreshOwner();
    if (lparam == qt::WM_LBUTTONDOWN) {
        showOrHide(false);
    } else if (lparam == qt::WM_RBUTTONDOWN && m_popup) {
        // Filling comes first because the position below uses the menu's width: with the cursor at
        // x 1900 and a width of 120, the left edge is asked for at 1780.
        fillMenu();
        if (onMenuShown)
            onMenuShown(*m_popup);
        // Right-aligned at the cursor. It opens without a loop of its own, so a second click
        // cannot open a menu inside the first one's loop and hold its command back.
        m_popup->popup(QCursor::pos() - QPoint(m_popup->sizeHint().width(), 0));
    }
    return 1;
}

int CTrayIcon::OnCommand(std::uint32_t wparam, std::uint32_t) {
    refreshOwner();
    // The mask drops the high word: 0x1853F becomes 0x853F, which is 34111, the show-or-hide
    // command.
    switch (wparam & 0xFFFF) {
    case kShowHideCommand:
        showOrHide(true);
        break;
    case kExitCommand:
        if (m_owner)
            QApplication::postEvent(m_owner, new SystemCommandEvent(SC_CLOSE));
        break;
    default:
        break;
    }
    return 1;
}

} // namespace cpl
