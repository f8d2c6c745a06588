/*
 * Strips the standard buttons from the base sheet once that has built them, gives a modally run
 * sheet a way to minimise, then sets the icon, size and position.
 */
#include "cpl/mixerpropertysheet.h"

#include "platform/dialog/dialogcodes.h"
#include "platform/menu/menu.h"

namespace cpl {

using namespace platform;

CMixerPropertySheet::CMixerPropertySheet(std::string caption, fw::CWindow* parent, int startPage)
    : CCoolPropertySheet(std::move(caption), parent, startPage) {}

bool CMixerPropertySheet::OnInitDialog() {
    CCoolPropertySheet::OnInitDialog();
    for (int id : {IDOK, IDCANCEL, kApplyId, kHelpId})
        if (Hwnd button = GetDlgItem(id))
            destroyWindow(button);
    if (isRunningModal()) {
        ModifyStyle(0, WS_MINIMIZEBOX);
        Hmenu menu = getSystemMenu(m_hWnd, false);
        appendMenu(menu, MF_STRING, SC_MINIMIZE, "Minimize");
        setMenuDefaultItem(menu, SC_MINIMIZE, false);
    }
    CWindow::SetIcon(loadIcon(0, kProgramIcon), true);
    Rect outer = GetWindowRect();
    // Shrinks before centring, as CenterWindow must see the final height; SWP_NOMOVE makes the
    // zero coordinates count for nothing.
    SetWindowPos(0, 0, 0, outer.width(), outer.height() - kButtonRowHeight, SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow();
    return true;
}

} // namespace cpl
