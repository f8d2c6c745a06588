/*
 * Runs a dialog by handing its template to the dialog manager with `this` as the creation
 * parameter. At WM_INITDIALOG, dialogProc passes that pointer to initialise, which subclasses the
 * window and routes the message on, so that OnInitDialog fills the controls. A click on OK comes
 * back through OnCommand to OnOK, which saves the controls and ends the dialog only if they all
 * pass.
 */
#include "framework/dialog.h"

#include "framework/application.h"
#include "framework/dataexchange.h"

#include "platform/controls/button.h"
#include "platform/dialog/dialog.h"

namespace fw {

using namespace platform;

CDialog::CDialog(std::vector<std::uint8_t> dialogTemplate, CWindow* parent)
    : m_template(std::move(dialogTemplate)), m_parent(parent) {}

CDialog::~CDialog() {
    // A modeless dialog goes with its object; a modal one has ended by now.
    if (IsWindow() && !m_modal)
        platform::destroyWindow(m_hWnd);
}

void CDialog::SetTemplate(std::span<const std::uint8_t> dialogTemplate) {
    m_template.assign(dialogTemplate.begin(), dialogTemplate.end());
}

Hwnd CDialog::ownerWindow() const {
    if (m_parent)
        return m_parent->GetSafeHwnd();
    CApplication* app = CApplication::current();
    CWindow* main = app ? app->GetMainWnd() : nullptr;
    // A dialog that is itself the main window must not become its own owner.
    return main && main != this && main->IsWindow() ? main->GetSafeHwnd() : 0;
}

std::intptr_t CDialog::initialise(CDialog* self, Hwnd dialog, WParam focus) {
    if (!self || !self->SubclassWindow(dialog))
        return 0;
    // Through the router, so that the handler's Default reaches the dialog manager.
    return self->route(WM_INITDIALOG, focus, 0);
}

std::intptr_t PLATFORM_CALLBACK CDialog::dialogProc(Hwnd dialog, std::uint32_t message, WParam wParam,
                                                    LParam lParam) {
    // A dialog already tied to an object gets its messages through the subclass; 0 leaves the rest
    // to the dialog manager.
    if (message != WM_INITDIALOG || FromHandle(dialog))
        return 0;
    return initialise(reinterpret_cast<CDialog*>(lParam), dialog, wParam);
}

std::intptr_t CDialog::DoModal() {
    if (m_template.empty() || m_hWnd)
        return -1;
    // Lists this dialog as open for EndModalWindowsAbove until DoModal returns.
    ModalScope open(this);
    // Set before the call, which returns only when the dialog has ended: EndDialog, called from a
    // handler meanwhile, chooses by this flag.
    m_modal = true;
    std::intptr_t result =
        dialogBoxIndirectParam(m_template, ownerWindow(), &dialogProc, reinterpret_cast<LParam>(this));
    m_modal = false;
    return result;
}

bool CDialog::Create(CWindow* parent) {
    if (m_template.empty() || m_hWnd)
        return false;
    if (parent)
        m_parent = parent;
    Hwnd made =
        createDialogIndirectParam(m_template, ownerWindow(), &dialogProc, reinterpret_cast<LParam>(this));
    // A window that was made but not tied to this object counts as failure.
    return made && made == m_hWnd;
}

void CDialog::EndDialog(std::intptr_t result) {
    if (!m_hWnd)
        return;
    // A modal loop has to be told to stop and given its result; a modeless dialog has no loop, so
    // `result` goes unused.
    if (m_modal)
        endDialog(m_hWnd, result);
    else
        platform::destroyWindow(m_hWnd);
}

bool CDialog::EndModal(int result) {
    // Unlike EndDialog, this leaves a modeless dialog open.
    if (!m_modal || !m_hWnd)
        return false;
    endDialog(m_hWnd, result);
    return true;
}

bool CDialog::UpdateData(bool save) {
    CDataExchange dx(*this, save);
    DoDataExchange(dx);
    return !dx.failed();
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange&) {}

LResult CDialog::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_INITDIALOG)
        return OnInitDialog() ? 1 : 0;
    return CWindow::WindowProc(message, wParam, lParam);
}

bool CDialog::OnCommand(WParam wParam, LParam) {
    // The high word is the notification code, and other notifications from a control with the same
    // id are not clicks.
    if (hiWord(wParam) != BN_CLICKED)
        return false;
    switch (loWord(wParam)) {
    case IDOK:
        OnOK();
        return true;
    case IDCANCEL:
        OnCancel();
        return true;
    }
    return false;
}

} // namespace fw
