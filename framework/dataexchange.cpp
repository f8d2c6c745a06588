/*
 * Moves values between a dialog's controls and its members by way of window messages and dialog
 * calls. The value exchanges get their control through controlOf, which yields 0 once the exchange
 * has failed, so a failure in one turns those after it into no-ops that leave control and member
 * alone. Past that check, dx.save() picks the direction.
 */
#include "framework/dataexchange.h"

#include "framework/messagebox.h"

#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/listbox.h"
#include "platform/controls/trackbar.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/window/input.h"

#include <vector>

namespace fw {

using namespace platform;

namespace {

Hwnd controlOf(CDataExchange& dx, int id) {
    return dx.failed() ? 0 : dx.dialog().GetDlgItem(id);
}

// The radio buttons of the group starting at `first`.
std::vector<Hwnd> radioGroup(Hwnd first) {
    // Siblings are walked in window order. The first button's own WS_GROUP is ignored, since it
    // marks the start of this group; on a later control the style ends it. If `first` is no radio
    // button, the group is empty.
    std::vector<Hwnd> group;
    for (Hwnd button = first; button; button = getWindow(button, GW_HWNDNEXT)) {
        auto style = static_cast<std::uint32_t>(getWindowLong(button, GWL_STYLE));
        if (button != first && (style & WS_GROUP))
            break;
        if (!(sendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
            break;
        group.push_back(button);
    }
    return group;
}

} // namespace

void CDataExchange::Fail(int id) {
    m_failed = true;
    // The failure is recorded even when the control does not exist; only the focus is skipped
    // then.
    if (Hwnd control = m_dialog.GetDlgItem(id))
        setFocus(control);
}

void exchangeText(CDataExchange& dx, int id, std::string& value) {
    Hwnd control = controlOf(dx, id);
    if (!control)
        return;
    if (dx.save())
        value = getDlgItemText(dx.dialog().GetSafeHwnd(), id);
    else
        setWindowText(control, value);
}

void exchangeInt(CDataExchange& dx, int id, int& value) {
    if (!controlOf(dx, id))
        return;
    if (!dx.save()) {
        setDlgItemInt(dx.dialog().GetSafeHwnd(), id, value, true);
        return;
    }
    bool translated = false;
    // Read into a local, so `value` keeps its old number when the text is no integer.
    int read = getDlgItemInt(dx.dialog().GetSafeHwnd(), id, &translated, true);
    if (!translated) {
        // The box is modal, so the focus is set after it has closed and stays on the control to be
        // corrected.
        MessageBox(&dx.dialog(), "Please enter an integer.", mb::kOk | mb::kIconWarning);
        dx.Fail(id);
        return;
    }
    value = read;
}

void exchangeCheck(CDataExchange& dx, int id, int& state) {
    Hwnd control = controlOf(dx, id);
    if (!control)
        return;
    if (dx.save())
        state = static_cast<int>(sendMessage(control, BM_GETCHECK, 0, 0));
    else
        sendMessage(control, BM_SETCHECK, static_cast<WParam>(state), 0);
}

void exchangeRadio(CDataExchange& dx, int firstId, int& index) {
    Hwnd first = controlOf(dx, firstId);
    if (!first)
        return;
    std::vector<Hwnd> group = radioGroup(first);
    if (dx.save()) {
        // Preset for a group with nothing checked. With three buttons and the second checked, the
        // loop leaves 1.
        index = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (sendMessage(group[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
                index = static_cast<int>(i);
        return;
    }
    // Each button is set, not just the chosen one, so that an earlier check is cleared; an index
    // outside the group, such as -1, clears them all.
    for (std::size_t i = 0; i < group.size(); ++i)
        sendMessage(group[i], BM_SETCHECK, static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
}

void exchangeSliderPos(CDataExchange& dx, int id, int& position) {
    Hwnd control = controlOf(dx, id);
    if (!control)
        return;
    if (dx.save())
        position = static_cast<int>(sendMessage(control, TBM_GETPOS, 0, 0));
    else
        sendMessage(control, TBM_SETPOS, 1, position);
}

void exchangeComboIndex(CDataExchange& dx, int id, int& index) {
    Hwnd control = controlOf(dx, id);
    if (!control)
        return;
    if (dx.save())
        index = static_cast<int>(sendMessage(control, CB_GETCURSEL, 0, 0));
    else
        sendMessage(control, CB_SETCURSEL, static_cast<WParam>(index), 0);
}

void exchangeListIndex(CDataExchange& dx, int id, int& index) {
    Hwnd control = controlOf(dx, id);
    if (!control)
        return;
    if (dx.save())
        index = static_cast<int>(sendMessage(control, LB_GETCURSEL, 0, 0));
    else
        sendMessage(control, LB_SETCURSEL, static_cast<WParam>(index), 0);
}

void exchangeControl(CDataExchange& dx, int id, CWindow& control) {
    // DoDataExchange runs again at each UpdateData, so a control that already has its window is
    // left as it is. The direction is not looked at.
    if (control.GetSafeHwnd() || dx.failed())
        return;
    control.SubclassDlgItem(id, dx.dialog());
}

} // namespace fw
