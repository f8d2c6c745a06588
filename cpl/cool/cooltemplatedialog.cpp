/*
 * Builds a small dialog in memory with OK and Cancel, ties both to skinned buttons at
 * initialisation, and can size itself to its contents. fitToControls measures the child windows as
 * they stand, so it belongs after they have been created and placed.
 */
#include "cpl/cool/cooltemplatedialog.h"

#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"

#include <algorithm>

namespace cool {

using namespace platform;

namespace {

// Template coordinates are dialog units, which scale with the font; OnInitDialog replaces the
// button places with fixed pixels.
std::vector<std::uint8_t> buttonsTemplate() {
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_DLGMODALFRAME, {0, 0, 124, 30},
                     "");
    t.add(kClassButton, "OK", IDOK, {5, 5, 58, 17}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    t.add(kClassButton, "Cancel", IDCANCEL, {64, 5, 117, 17},
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON);
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

} // namespace

CCoolTemplateDialog::CCoolTemplateDialog(fw::CWindow* owner) : CCoolDialog(buttonsTemplate(), owner) {}

bool CCoolTemplateDialog::OnInitDialog() {
    m_ok.SubclassDlgItem(IDOK, *this);
    m_cancel.SubclassDlgItem(IDCANCEL, *this);
    m_ok.MoveWindow(kOkRect, false);
    m_cancel.MoveWindow(kCancelRect, false);
    return CCoolDialog::OnInitDialog();
}

void CCoolTemplateDialog::fitToControls(int margin) {
    Rect all{0, 0, 0, 0};
    for (Hwnd child = getWindow(m_hWnd, GW_CHILD); child; child = getWindow(child, GW_HWNDNEXT)) {
        // Reads the style bit because IsWindowVisible would also be false while the dialog itself
        // is still hidden.
        if (!(getWindowLong(child, GWL_STYLE) & WS_VISIBLE))
            continue;
        Rect r;
        getWindowRect(child, &r);
        Point corner{r.left, r.top};
        ScreenToClient(corner);
        all.right = std::max(all.right, corner.x + r.width());
        all.bottom = std::max(all.bottom, corner.y + r.height());
    }
    // With only OK and Cancel at their fixed places and a margin of 8, the client area is 184 by
    // 36; adjustWindowRect then adds caption and borders.
    Rect frame{0, 0, all.right + margin, all.bottom + margin};
    adjustWindowRect(&frame, GetStyle());
    SetWindowPos(0, 0, 0, frame.width(), frame.height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
}

} // namespace cool
