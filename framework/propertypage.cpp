#include "framework/propertypage.h"

#include "framework/propertysheet.h"

#include "platform/dialog/dialog.h"
#include "platform/propsheet/propsheet.h"

namespace fw {

using namespace platform;

CPropertyPage::CPropertyPage(std::vector<std::uint8_t> dialogTemplate, std::string caption)
    : CDialog(std::move(dialogTemplate)), m_caption(std::move(caption)) {}

CPropertySheet* CPropertyPage::sheet() const {
    return m_hWnd ? dynamic_cast<CPropertySheet*>(FromHandle(GetParent())) : nullptr;
}

std::intptr_t PLATFORM_CALLBACK CPropertyPage::pageProc(Hwnd page, std::uint32_t message, WParam wParam,
                                                        LParam lParam) {
    if (message != WM_INITDIALOG || FromHandle(page) || !lParam)
        return 0;
    // The page's record, whose lParam is the page's object.
    auto* record = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
    return initialise(reinterpret_cast<CPropertyPage*>(record->lParam), page, wParam);
}

bool CPropertyPage::OnSetActive() {
    return true;
}

bool CPropertyPage::OnKillActive() {
    return UpdateData(true);
}

bool CPropertyPage::OnApply() {
    return true;
}

void CPropertyPage::OnReset() {}

bool CPropertyPage::OnQueryCancel() {
    return true;
}

bool CPropertyPage::OnNotify(WParam, LParam lParam, LResult* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || (header->hwndFrom != GetParent() && header->hwndFrom != m_hWnd))
        return false;
    switch (header->code) {
    case PSN_SETACTIVE:
        *result = OnSetActive() ? 0 : -1;
        break;
    case PSN_KILLACTIVE:
        *result = OnKillActive() ? PSNRET_NOERROR : PSNRET_INVALID;
        break;
    case PSN_APPLY:
        *result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID;
        break;
    case PSN_RESET:
        OnReset();
        *result = 0;
        break;
    case PSN_QUERYCANCEL:
        *result = OnQueryCancel() ? 0 : 1;
        break;
    default:
        return false;
    }
    // The system's sheet may read the answer where a dialog procedure leaves it.
    setWindowLongPtr(m_hWnd, DWLP_MSGRESULT, *result);
    return true;
}

} // namespace fw
