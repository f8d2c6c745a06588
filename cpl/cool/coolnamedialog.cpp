/*
 * Turns the template's two-button dialog into a name prompt by putting an edit in the buttons'
 * place and moving them down. m_name fills the edit and changes again only on OK, so cancelling
 * leaves it as the constructor set it.
 */
#include "cpl/cool/coolnamedialog.h"

#include "platform/controls/edit.h"
#include "platform/dialog/dialogcodes.h"

namespace cool {

using namespace platform;

CCoolNameDialog::CCoolNameDialog(fw::CWindow* owner, std::string name)
    : CCoolTemplateDialog(owner), m_name(name.empty() ? std::string("New") : std::move(name)) {}

bool CCoolNameDialog::OnInitDialog() {
    CCoolTemplateDialog::OnInitDialog();
    SetWindowText("Save as");
    Rect area{kOkRect.left, kOkRect.top, kCancelRect.right, kCancelRect.bottom};
    m_edit = &add(std::make_unique<CCoolEdit>(), WC_EDIT, m_name, WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL,
                  {area.left, area.top, area.right, area.bottom - 2}, kEditId);
    int grow = area.height();
    okButton().MoveWindow(offsetRect(kOkRect, 0, grow), false);
    cancelButton().MoveWindow(offsetRect(kCancelRect, 0, grow), false);
    fitToControls(8);
    ApplyColorsToChildren();
    m_edit->SetSel(0, -1);
    m_edit->SetFocus();
    // False tells the dialog code that the focus is already placed; true would let it choose the
    // control itself.
    return false;
}

void CCoolNameDialog::OnOK() {
    m_name = m_edit->GetWindowText();
    EndDialog(IDOK);
}

} // namespace cool
