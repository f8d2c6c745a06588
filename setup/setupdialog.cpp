/*
 * Lays out the setup dialog for its package, runs the installation on a worker thread and shows
 * the result. OnInitDialog attaches the controls before anything uses them, builds the installer
 * and adjusts the layout. A click travels through OnCommand to install, which keeps handling
 * messages in animateWhileRunning until the worker ends, then joins it and calls showOutcome.
 * m_working is true for that whole span; since clicks, Escape and cursor messages can still arrive
 * then, install, exitClicked and WindowProc test it.
 */
#include "setup/setupdialog.h"

#include "platform/controls/button.h"
#include "platform/dialog/dialog.h"
#include "platform/menu/menu.h"
#include "platform/window/input.h"
#include "setup/agreement.h"
#include "setup/dialogtemplates.h"
#include "setup/messages.h"
#include "setup/progressanimation.h"
#include "setup/setuppicture.h"

#include <initializer_list>

namespace setup {

using namespace platform;

namespace {

constexpr std::uint32_t kAnimationMs = 20;
constexpr int kPictureGap = 8; // pixels between the picture and the rest, and between the buttons

void moveBy(std::initializer_list<const fw::CWindow*> windows, int dx, int dy) {
    for (const fw::CWindow* w : windows)
        w->MoveWindow(offsetRect(w->GetRectInParent(), dx, dy));
}

void resizeBy(const fw::CWindow& dialog, int dx, int dy) {
    Rect r = dialog.GetWindowRect();
    dialog.SetWindowPos(0, 0, 0, r.width() + dx, r.height() + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

SetupDialog::SetupDialog(const std::string& modulePath, const PackageInfo& package)
    : fw::CDialog(setupDialogTemplate()), m_modulePath(modulePath), m_package(&package) {}

SetupDialog::~SetupDialog() {
    // The worker uses m_installer and reaches the dialog through m_sink, so it must have ended
    // before the window and members go.
    m_thread.join();
    if (IsWindow())
        destroyWindow(m_hWnd); // before the picture it shows
    if (m_picture)
        deleteObject(m_picture);
}

void SetupDialog::attachControls() {
    m_agreement.SubclassDlgItem(IDC_AGREEMENT, *this);
    m_accept.SubclassDlgItem(IDC_ACCEPT, *this);
    m_decline.SubclassDlgItem(IDC_DECLINE, *this);
    m_install.SubclassDlgItem(IDC_INSTALL, *this);
    m_exit.SubclassDlgItem(IDC_EXIT, *this);
    m_reboot.SubclassDlgItem(IDC_REBOOT, *this);
    m_bitmap.SubclassDlgItem(IDC_BITMAP, *this);
    m_final.SubclassDlgItem(IDC_FINAL, *this);
    m_status.SubclassDlgItem(IDC_STATUS, *this);
    m_progress.SubclassDlgItem(IDC_PROGRESS, *this);
}

bool SetupDialog::OnInitDialog() {
    attachControls();
    std::uintptr_t icon = loadIcon(0, kSetupIcon);
    SetIcon(icon, true);
    SetIcon(icon, false);
    if (Hmenu menu = getSystemMenu(m_hWnd, false)) {
        enableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
        enableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
    }
    // Stays disabled until Accept is checked, or until leaveOutAgreement enables it for a package
    // that shows no agreement.
    m_install.EnableWindow(false);
    m_installer = std::make_unique<Installer>(m_sink, m_modulePath, *m_package);
    m_agreement.SetWindowText(agreementText(m_installer->package()));
    for (const fw::CWindow* hidden :
         std::initializer_list<const fw::CWindow*>{&m_reboot, &m_final, &m_progress, &m_status})
        hidden->ShowWindow(SW_HIDE);
    layOut(m_installer->package());
    if (!m_installer->Initialise())
        return false; // the dialog has ended
    SetWindowText(kCaption);
    return true;
}

void SetupDialog::layOut(const PackageInfo& package) {
    if (package.bitmap)
        m_picture = showSetupPicture(m_bitmap.GetSafeHwnd());
    else
        leaveOutPicture();
    if (package.hideAgreement)
        leaveOutAgreement();
}

void SetupDialog::leaveOutPicture() {
    m_bitmap.ShowWindow(SW_HIDE);
    // With a picture 120 pixels wide, the controls move 128 to the left and the dialog becomes 128
    // narrower.
    int shift = m_bitmap.GetRectInParent().width() + kPictureGap;
    moveBy({&m_agreement, &m_accept, &m_decline, &m_install, &m_exit, &m_reboot, &m_final, &m_status,
            &m_progress},
           -shift, 0);
    resizeBy(*this, -shift, 0);
}

void SetupDialog::leaveOutAgreement() {
    for (const fw::CWindow* hidden :
         std::initializer_list<const fw::CWindow*>{&m_agreement, &m_accept, &m_decline})
        hidden->ShowWindow(SW_HIDE);
    m_install.EnableWindow(true);
    Rect exit = m_exit.GetRectInParent();
    // Install moves beside Exit with Exit's size: if Exit spans 300 to 375, Install spans 217 to
    // 292. This precedes moveBy, which then lifts both by the same amount.
    m_install.MoveWindow(
        {exit.left - kPictureGap - exit.width(), exit.top, exit.left - kPictureGap, exit.bottom});
    int up = m_agreement.GetRectInParent().height();
    moveBy({&m_status, &m_progress, &m_exit, &m_reboot, &m_final, &m_install}, 0, -up);
    resizeBy(*this, 0, -up);
    // The resize kept the top left corner, so the shorter dialog has to be centred again.
    CenterWindow();
    m_status.SetWindowText(kMsgPressInstall);
    m_status.ShowWindow(SW_SHOW);
}

bool SetupDialog::OnCommand(fw::WParam wParam, fw::LParam lParam) {
    if (hiWord(wParam) != BN_CLICKED)
        return fw::CDialog::OnCommand(wParam, lParam);
    switch (loWord(wParam)) {
    case IDC_INSTALL:
        install();
        return true;
    case IDC_EXIT:
        exitClicked();
        return true;
    case IDC_REBOOT:
        rebootClicked();
        return true;
    case IDC_ACCEPT:
    case IDC_DECLINE:
        // Either button leads here, and Accept's state alone decides, so choosing Decline disables
        // Install again.
        m_install.EnableWindow(m_accept.GetCheck() == BST_CHECKED);
        return true;
    }
    return fw::CDialog::OnCommand(wParam, lParam);
}

fw::LResult SetupDialog::WindowProc(std::uint32_t message, fw::WParam wParam, fw::LParam lParam) {
    // While the worker runs the cursor stays the wait cursor, wherever it is over the dialog.
    if (message == WM_SETCURSOR && m_working) {
        // Returning without the base class matters: default handling would choose the cursor of
        // the window or control beneath instead.
        setCursor(loadCursor(IDC_WAIT));
        return 1;
    }
    return fw::CDialog::WindowProc(message, wParam, lParam);
}

void SetupDialog::install() {
    // Nothing starts twice, and nothing starts before Install has been enabled by acceptance or by
    // a layout without agreement.
    if (m_working || !m_install.IsWindowEnabled())
        return;
    m_accept.ShowWindow(SW_HIDE);
    m_decline.ShowWindow(SW_HIDE);
    m_install.EnableWindow(false);
    m_exit.EnableWindow(false);
    m_working = true;
    Hcursor cursor = setCursor(loadCursor(IDC_WAIT));
    m_thread.start([this] { m_installer->DoInstall(); });
    m_progress.SetRange(0, 99);
    m_progress.ShowWindow(SW_SHOW);
    m_status.ShowWindow(SW_SHOW);
    m_install.ShowWindow(SW_HIDE);
    m_status.SetWindowText("");
    animateWhileRunning(m_thread, m_sink, m_progress, kAnimationMs);
    // After the join the worker no longer touches the installer, so showOutcome reads its results
    // without a lock.
    m_thread.join();
    setCursor(cursor);
    m_working = false;
    showOutcome();
}

void SetupDialog::showOutcome() {
    m_progress.ShowWindow(SW_HIDE);
    m_status.ShowWindow(SW_HIDE);
    if (m_installer->finished())
        showSetupMessage(m_hWnd, kMsgSetupSuccessful, mb::kOk | mb::kIconInformation);
    m_exit.EnableWindow(true);
    if (!m_installer->finished())
        return; // the worker has ended the dialog
    m_install.ShowWindow(SW_HIDE);
    setDefaultButton(m_install, false);
    m_final.ShowWindow(SW_SHOW);
    const fw::CButton* next = &m_exit;
    if (m_installer->rebootNeeded()) {
        m_reboot.ShowWindow(SW_SHOW);
        m_exit.SetWindowText(kMsgRebootLater);
        m_final.SetWindowText(kMsgFinishedReboot);
        next = &m_reboot;
    } else {
        m_final.SetWindowText(kMsgFinishedNoReboot);
    }
    // Makes Enter press this button; the calls around it move the default button's look and the
    // focus to match.
    SendMessage(DM_SETDEFID, static_cast<fw::WParam>(next->GetDlgCtrlID()));
    setDefaultButton(*next, true);
    next->SetFocus();
}

void SetupDialog::exitClicked() {
    // Escape and the window's close get here even though the Exit button is disabled during the
    // work.
    if (m_working)
        return;
    // No question is asked once the work is finished or while Decline is checked; otherwise only
    // Yes closes the dialog.
    bool asks = !finished() && m_decline.GetCheck() != BST_CHECKED;
    if (asks &&
        showSetupMessage(m_hWnd, kMsgExitSetup, mb::kYesNo | mb::kIconQuestion) != MessageBoxAnswer::Yes)
        return;
    EndDialog(IDCANCEL);
}

void SetupDialog::rebootClicked() {
    m_rebootRequested = true;
    EndDialog(IDOK);
}

} // namespace setup
