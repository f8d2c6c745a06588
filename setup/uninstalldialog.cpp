/*
 * Drives the uninstall dialog from the question to the closing message. OnInitDialog asks and, on
 * Yes, hides the buttons and sets a timer; its tick enters run(), which starts the worker,
 * animates until it ends, joins it and calls showOutcome(). The outcome flags are read there,
 * after the join, when the worker no longer changes them.
 */
#include "setup/uninstalldialog.h"

#include "platform/controls/button.h"
#include "platform/dialog/dialog.h"
#include "platform/window/input.h"
#include "setup/dialogtemplates.h"
#include "setup/messages.h"
#include "setup/progressanimation.h"

namespace setup {

using namespace platform;

namespace {

constexpr std::uintptr_t kStartTimer = 1;
constexpr std::uint32_t kStartDelayMs = 300;
constexpr std::uint32_t kAnimationMs = 5;

} // namespace

UninstallDialog::UninstallDialog(const std::string& modulePath)
    : fw::CDialog(uninstallDialogTemplate()),
      m_uninstaller(std::make_unique<Uninstaller>(m_sink, modulePath)) {}

UninstallDialog::~UninstallDialog() {
    // The worker uses m_uninstaller and m_sink, so it must end before the members go. This is also
    // reached when No was answered and no thread started, or after run() has joined, so join() has
    // to accept both.
    m_thread.join();
}

bool UninstallDialog::OnInitDialog() {
    m_progress.SubclassDlgItem(IDC_PROGRESS, *this);
    m_final.SubclassDlgItem(IDC_UNINSTALL_FINAL, *this);
    m_status.SubclassDlgItem(IDC_STATUS, *this);
    m_reboot.SubclassDlgItem(IDC_REBOOT, *this);
    m_exit.SubclassDlgItem(IDC_UNINSTALL_EXIT, *this);
    std::string question = formatMessage(kMsgUninstallQuestion, m_uninstaller->package().displayName);
    if (showSetupMessage(0, question, mb::kYesNo | mb::kIconQuestion) != MessageBoxAnswer::Yes) {
        EndDialog(IDCANCEL);
        return false;
    }
    m_agreed = true;
    for (const fw::CButton* button : {&m_exit, &m_reboot}) {
        button->EnableWindow(false);
        button->ShowWindow(SW_HIDE);
    }
    m_final.ShowWindow(SW_HIDE);
    m_status.ShowWindow(SW_HIDE);
    m_progress.ShowWindow(SW_SHOW);
    // run() returns only when the removal is over; called from here it would hold up the
    // initialisation, and with it the showing of the dialog.
    SetTimer(kStartTimer, kStartDelayMs);
    return true;
}

bool UninstallDialog::OnTimer(std::uintptr_t id) {
    if (id != kStartTimer)
        return false;
    // Timers repeat and the loop in run() takes messages, so a timer left alive would enter run()
    // again during the removal.
    KillTimer(kStartTimer);
    run();
    return true;
}

bool UninstallDialog::OnCommand(fw::WParam wParam, fw::LParam lParam) {
    if (hiWord(wParam) == BN_CLICKED && loWord(wParam) == IDC_UNINSTALL_EXIT) {
        // No gives IDCANCEL too; agreed() and finished() tell the cases apart.
        EndDialog(IDCANCEL);
        return true;
    }
    if (hiWord(wParam) == BN_CLICKED && loWord(wParam) == IDC_REBOOT) {
        m_rebootRequested = true;
        EndDialog(IDOK);
        return true;
    }
    return fw::CDialog::OnCommand(wParam, lParam);
}

void UninstallDialog::OnCancel() {
    if (m_exit.IsWindowVisible() && m_exit.IsWindowEnabled())
        EndDialog(IDCANCEL);
}

fw::LResult UninstallDialog::WindowProc(std::uint32_t message, fw::WParam wParam, fw::LParam lParam) {
    // Returning 1 ends the handling here; the default handling would put the ordinary cursor back
    // when the mouse moves.
    if (message == WM_SETCURSOR && m_working) {
        setCursor(loadCursor(IDC_WAIT));
        return 1;
    }
    return fw::CDialog::WindowProc(message, wParam, lParam);
}

void UninstallDialog::run() {
    m_working = true;
    Hcursor cursor = setCursor(loadCursor(IDC_WAIT));
    m_thread.start([this] { m_uninstaller->DoUninstall(); });
    m_progress.SetRange(0, 99);
    m_progress.ShowWindow(SW_SHOW);
    m_status.ShowWindow(SW_SHOW);
    animateWhileRunning(m_thread, m_sink, m_progress, kAnimationMs);
    m_thread.join();
    setCursor(cursor);
    m_working = false;
    showOutcome();
}

void UninstallDialog::showOutcome() {
    m_progress.ShowWindow(SW_HIDE);
    m_status.ShowWindow(SW_HIDE);
    bool finished = m_uninstaller->finished();
    const fw::CButton* next = &m_exit;
    m_exit.EnableWindow(true);
    m_exit.ShowWindow(SW_SHOW);
    if (finished && m_uninstaller->rebootNeeded()) {
        m_final.SetWindowText(kMsgRemovedReboot);
        m_exit.SetWindowText(kMsgRebootLater);
        m_reboot.EnableWindow(true);
        m_reboot.ShowWindow(SW_SHOW);
        m_reboot.SetWindowText(kMsgRebootNow);
        next = &m_reboot;
    } else {
        m_final.SetWindowText(finished ? kMsgRemovedNoReboot : kMsgRemoveFailed);
        m_exit.SetWindowText(kMsgExit);
        m_reboot.EnableWindow(false);
        m_reboot.ShowWindow(SW_HIDE);
    }
    setDefaultButton(m_reboot, next == &m_reboot);
    setDefaultButton(m_exit, next == &m_exit);
    // Enter presses the dialog's default button, so the id, the button style and the focus all
    // move to the same button.
    SendMessage(DM_SETDEFID, static_cast<fw::WParam>(next->GetDlgCtrlID()));
    next->SetFocus();
    m_final.ShowWindow(SW_SHOW);
}

} // namespace setup
