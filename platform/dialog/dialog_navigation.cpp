/*
 * Turns key messages into dialog navigation. isDialogMessage is the entry: it asks the focused
 * control through dialogCodeOf which keys it wants, then keyDown and mnemonic move the focus or
 * send WM_COMMAND, and what they decline is translated and dispatched as usual. Movement rests on
 * a flat list of controls, taken from the whole dialog for tabs and mnemonics and from one group
 * for arrows, which stepThrough walks in a circle. No state is kept here between messages.
 */
#include "platform/controls/button.h"
#include "platform/controls/control_base.h"
#include "platform/controls/group.h"
#include "platform/controls/label.h"
#include "platform/controls/static.h"
#include "platform/dialog/dialog_internal.h"
#include "platform/window/input.h"
#include "platform/window/message.h"

#include <algorithm>
#include <cctype>
#include <strings.h>
#include <vector>

namespace platform {

using namespace dialogs;
using controls::styleOf;

namespace {

// A control the keyboard may reach: shown and enabled by its own style, whether or not the dialog
// shows yet (the first tab stop is found before the dialog is shown).
bool usable(Hwnd hwnd) {
    auto style = static_cast<std::uint32_t>(getWindowLong(hwnd, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The dialog's controls in z-order, going into children that hold controls of their own.
void collectControls(Hwnd parent, std::vector<Hwnd>& out) {
    for (Hwnd child = getWindow(parent, GW_CHILD); child; child = getWindow(child, GW_HWNDNEXT)) {
        auto exStyle = static_cast<std::uint32_t>(getWindowLong(child, GWL_EXSTYLE));
        // A usable container is replaced by its children and not listed itself. A hidden or
        // disabled one is listed as a single entry, which keeps its children out of reach.
        if ((exStyle & WS_EX_CONTROLPARENT) && usable(child)) {
            collectControls(child, out);
            continue;
        }
        out.push_back(child);
    }
}

std::vector<Hwnd> controlsOf(Hwnd dialog) {
    std::vector<Hwnd> all;
    collectControls(dialog, all);
    return all;
}

// The first accepted window after `from`, or before it, going round once. The last step comes back
// to `from`, so it is returned when it alone is accepted; 0 means none was.
Hwnd stepThrough(const std::vector<Hwnd>& list, Hwnd from, bool previous, bool (*accept)(Hwnd)) {
    if (list.empty())
        return 0;
    auto n = static_cast<int>(list.size());
    auto at = std::find(list.begin(), list.end(), from);
    // For an unknown `from`, these starts make the first step land on entry 0 going forward and on
    // the last entry going back.
    int start = at == list.end() ? (previous ? 0 : -1) : static_cast<int>(at - list.begin());
    for (int step = 1; step <= n; ++step) {
        // The remainder of a negative number is negative in C++, hence the second one: start 0,
        // one step back and n = 5 give -1, then 4.
        int i = ((start + (previous ? -step : step)) % n + n) % n;
        if (accept(list[static_cast<std::size_t>(i)]))
            return list[static_cast<std::size_t>(i)];
    }
    return 0;
}

bool isTabStop(Hwnd hwnd) {
    return usable(hwnd) && (styleOf(hwnd) & WS_TABSTOP);
}

bool isButtonClass(Hwnd hwnd) {
    char name[16];
    return getClassName(hwnd, name, sizeof name) && strcasecmp(name, WC_BUTTON) == 0;
}

bool isStaticClass(Hwnd hwnd) {
    char name[16];
    return getClassName(hwnd, name, sizeof name) && strcasecmp(name, WC_STATIC) == 0;
}

// Sent even when no control has the id, with a null handle, so Escape reaches the DlgProc of a
// dialog without a cancel button.
void sendCommand(Hwnd dialog, int id) {
    Hwnd control = getDlgItem(dialog, id);
    sendMessage(dialog, WM_COMMAND, makeWParam(static_cast<std::uint32_t>(id), BN_CLICKED),
                static_cast<LParam>(control));
}

bool arrowKey(Hwnd dialog, const Msg& msg) {
    bool previous = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
    // Null when the message was for the dialog itself, not a control; the key is then used up
    // without effect.
    Hwnd next = getNextDlgGroupItem(dialog, msg.hwnd, previous);
    if (!next)
        return true;
    if (dialogCodeOf(next, &msg) == (DLGC_BUTTON | DLGC_RADIOBUTTON)) {
        setFocus(next);
        // An automatic radio button is selected as the focus reaches it; the check avoids clicking
        // one that is already selected.
        if ((styleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
            sendMessage(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
            sendMessage(next, BM_CLICK, 1, 0);
    } else {
        // The last argument 1 says that the first is a window; keyDown passes 0 there, which makes
        // it a direction.
        sendMessage(dialog, WM_NEXTDLGCTL, static_cast<WParam>(next), 1);
    }
    return true;
}

void returnKey(Hwnd dialog, Hwnd focus, LResult code) {
    // A focused default push button wins over the id the dialog has recorded.
    if (code & DLGC_DEFPUSHBUTTON) {
        sendCommand(dialog, getDlgCtrlID(focus));
        return;
    }
    LResult defId = sendMessage(dialog, DM_GETDEFID, 0, 0);
    // DM_GETDEFID packs the id in the low word and DC_HASDEFID in the high word; without that mark
    // the id is IDOK.
    int id =
        hiWord(static_cast<std::uintptr_t>(defId)) == DC_HASDEFID ? static_cast<int>(loWord(defId)) : IDOK;
    Hwnd button = getDlgItem(dialog, id);
    // A disabled default button suppresses the command, but an id without a control still sends
    // it.
    if (!button || isWindowEnabled(button))
        sendCommand(dialog, id);
}

// A mnemonic: the control whose label has it, after the focus; a static hands on to the next
// tab stop after it, a button is clicked.
bool mnemonic(Hwnd dialog, Hwnd focus, char key) {
    std::vector<Hwnd> all = controlsOf(dialog);
    auto n = static_cast<int>(all.size());
    auto at = std::find(all.begin(), all.end(), focus);
    int start = at == all.end() ? -1 : static_cast<int>(at - all.begin());
    // Only the typed key is lowered here, so the match relies on mnemonicOf giving lower case. The
    // unsigned cast is needed because tolower is undefined for negative values.
    key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    // Starts behind the focus and ends on it, so repeated presses cycle through controls that
    // share a letter.
    for (int step = 1; step <= n; ++step) {
        Hwnd candidate = all[static_cast<std::size_t>((start + step) % n)];
        if (!isWindowVisible(candidate) || controls::mnemonicOf(controls::textOf(candidate)) != key)
            continue;
        // Comes before the enabled test, so a disabled label still passes the focus on.
        if (isStaticClass(candidate) && !(styleOf(candidate) & SS_NOPREFIX)) {
            focusControl(dialog, getNextDlgTabItem(dialog, candidate, false));
            return true;
        }
        // Goes on searching, since another control may have the same letter.
        if (!isWindowEnabled(candidate))
            continue;
        LResult code = dialogCodeOf(candidate);
        // A button that reports DLGC_STATIC, as group boxes do in Windows, is not clicked but
        // treated like a label below.
        if (isButtonClass(candidate) && !(code & DLGC_STATIC)) {
            // The button takes the focus and is clicked, as a press of the mouse does.
            focusControl(dialog, candidate);
            sendMessage(candidate, BM_CLICK, 0, 0);
            return true;
        }
        if (code & DLGC_STATIC) {
            focusControl(dialog, getNextDlgTabItem(dialog, candidate, false));
            return true;
        }
        focusControl(dialog, candidate);
        return true;
    }
    return false;
}

// False hands the key back to isDialogMessage, which dispatches it to the control.
// DLGC_WANTMESSAGE is tested first and overrides all the cases below; for Return and Escape it is
// the only way a control can keep the key.
bool keyDown(Hwnd dialog, const Msg& msg) {
    LResult code = dialogCodeOf(msg.hwnd, &msg);
    if (code & DLGC_WANTMESSAGE)
        return false;
    switch (msg.wParam) {
    case VK_TAB:
        if (code & DLGC_WANTTAB)
            return false;
        // The high bit of the key state means Shift is down, and 1 asks for the previous control.
        sendMessage(dialog, WM_NEXTDLGCTL, (getKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        if (code & DLGC_WANTARROWS)
            return false;
        return arrowKey(dialog, msg);
    case VK_ESCAPE:
        sendCommand(dialog, IDCANCEL);
        return true;
    case VK_RETURN:
        returnKey(dialog, msg.hwnd, code);
        return true;
    }
    return false;
}

} // namespace

Hwnd getNextDlgTabItem(Hwnd dialog, Hwnd control, bool previous) {
    // A null control is not in the list, so a forward search yields the first tab stop;
    // createDialogIndirectParam relies on this.
    return stepThrough(controlsOf(dialog), control, previous, &isTabStop);
}

Hwnd getNextDlgGroupItem(Hwnd dialog, Hwnd control, bool previous) {
    if (!control || !isChild(dialog, control))
        return 0;
    std::vector<Hwnd> group = controls::groupOf(control);
    Hwnd next = stepThrough(group, control, previous, &usable);
    // When nothing in the group is usable the control itself is returned, so null only means that
    // it is not inside the dialog.
    return next ? next : control;
}

// True means the message has been dealt with, dispatched or not, and the caller must not dispatch
// it again.
bool isDialogMessage(Hwnd dialog, const Msg& msg) {
    if (!dialog || (msg.hwnd != dialog && !isChild(dialog, msg.hwnd)))
        return false;
    bool handled = false;
    switch (msg.message) {
    case WM_KEYDOWN:
        handled = keyDown(dialog, msg);
        break;
    case WM_CHAR: {
        LResult code = dialogCodeOf(msg.hwnd, &msg);
        // Plain letters work as mnemonics only if the control does not want characters; space and
        // control codes are excluded. WM_SYSCHAR, typed with Alt, skips this question.
        if (!(code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) && msg.wParam > ' ')
            handled = mnemonic(dialog, msg.hwnd, static_cast<char>(msg.wParam));
        break;
    }
    case WM_SYSCHAR:
        handled = mnemonic(dialog, msg.hwnd, static_cast<char>(msg.wParam));
        break;
    }
    // A handled key is not translated, so Tab, for example, produces no WM_CHAR afterwards.
    if (!handled) {
        translateMessage(msg);
        dispatchMessage(msg);
    }
    return true;
}

} // namespace platform
