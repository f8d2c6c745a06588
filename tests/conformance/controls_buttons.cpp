// Buttons: the check state of each kind, clicks by mouse, keyboard and BM_CLICK, automatic radio
// groups, focus notifications, dialog codes, owner drawing and a subclass that paints.

#include "tests/conformance/controls_cases.h"

#include "platform/controls/button.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace conformance::controls {

using namespace platform;

namespace {

// Drives buttons through messages and simulated input, then reports their state together with what
// the parent recorded. The functions share a pattern: make the controls, empty the parent's log
// with takeLog so that creation leaves no trace, act, report, destroy. Within one function the
// cases build on each other, since a button keeps its check state and focus from one report to the
// next, so reordering them changes the expected answers. The two globals belong to the subclass
// case, whose window procedure has no other place to find its count and the procedure it replaced.
int g_subclassPaints = 0;
// Holds the procedure that was in place before the subclass. It must be set before the subclassed
// window gets a message other than WM_PAINT, because paintingSubclass forwards those through it.
WndProc g_buttonProc = nullptr;

// Answers WM_PAINT itself and passes everything else to the button's own procedure, so a click
// still ends in a COMMAND although the button no longer draws.
LResult PLATFORM_CALLBACK paintingSubclass(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_PAINT) {
        ++g_subclassPaints;
        // Without this the update region would stay invalid and the system would go on asking for
        // the same paint.
        validateRect(hwnd, nullptr);
        return 0;
    }
    return callWindowProc(g_buttonProc, hwnd, message, wParam, lParam);
}

// Sets each kind to checked and then to indeterminate, reading the state back after each. The pair
// shows what the kind can hold: a push button ignores both (0 0), a check box takes the third
// state as plain checked (1 1), and BS_3STATE keeps it (1 2).
void checkStates() {
    const std::pair<const char*, std::uint32_t> kinds[] = {
        {"push", BS_PUSHBUTTON},   {"checkbox", BS_CHECKBOX},         {"autocheckbox", BS_AUTOCHECKBOX},
        {"radio", BS_RADIOBUTTON}, {"autoradio", BS_AUTORADIOBUTTON}, {"3state", BS_3STATE},
        {"groupbox", BS_GROUPBOX}, {"ownerdraw", BS_OWNERDRAW}};
    for (auto [name, style] : kinds) {
        Hwnd button = make(WC_BUTTON, "B", style, 100, 10, 10, 80, 20);
        takeLog();
        sendMessage(button, BM_SETCHECK, BST_CHECKED, 0);
        LResult checked = sendMessage(button, BM_GETCHECK, 0, 0);
        sendMessage(button, BM_SETCHECK, BST_INDETERMINATE, 0);
        LResult third = sendMessage(button, BM_GETCHECK, 0, 0);
        // The state changes are made in statements of their own before this, since + does not fix
        // the order in which its operands are evaluated. Only queries and takeLog may share the
        // expression.
        report(std::string("button.") + name + ".check",
               number(checked) + " " + number(third) +
                   " code=" + number(sendMessage(button, WM_GETDLGCODE, 0, 0)) + " log=" + takeLog());
        destroy(button);
    }
}

// One automatic check box goes through four cases, its state carried along: the click checks it
// (1), the drag-out leaves it at 1, the space bar clears it (0) and BM_CLICK checks it again (1).
// The plain BS_CHECKBOX at the end stays at 0 when clicked, for it merely notifies the parent.
void clicks() {
    Hwnd box = make(WC_BUTTON, "Auto", BS_AUTOCHECKBOX, 104, 10, 10, 80, 20);
    takeLog();
    click(box, 5, 5);
    report("button.autocheckbox.click",
           "check=" + number(sendMessage(box, BM_GETCHECK, 0, 0)) + " log=" + takeLog());
    press(box, 5, 5);
    LResult pushed = sendMessage(box, BM_GETSTATE, 0, 0) & BST_PUSHED;
    // The button is 80 wide, so x=200 lies outside while the mouse button is still down.
    // BST_PUSHED goes from 4 to 0, and the release out there neither toggles the box nor sends a
    // COMMAND.
    moveTo(box, 200, 5, true);
    LResult outside = sendMessage(box, BM_GETSTATE, 0, 0) & BST_PUSHED;
    release(box, 200, 5);
    report("button.autocheckbox.dragout", "pushed=" + number(pushed) + " outside=" + number(outside) +
                                              " check=" + number(sendMessage(box, BM_GETCHECK, 0, 0)) +
                                              " log=" + takeLog());
    setFocus(box);
    takeLog();
    key(box, VK_SPACE);
    report("button.autocheckbox.space",
           "check=" + number(sendMessage(box, BM_GETCHECK, 0, 0)) + " log=" + takeLog());
    sendMessage(box, BM_CLICK, 0, 0);
    report("button.autocheckbox.bmclick",
           "check=" + number(sendMessage(box, BM_GETCHECK, 0, 0)) + " log=" + takeLog());
    Hwnd plain = make(WC_BUTTON, "Plain", BS_CHECKBOX, 103, 10, 40, 80, 20);
    takeLog();
    click(plain, 5, 5);
    report("button.checkbox.click",
           "check=" + number(sendMessage(plain, BM_GETCHECK, 0, 0)) + " log=" + takeLog());
    destroy(plain);
    destroy(box);
}

void radioGroup() {
    Hwnd first = make(WC_BUTTON, "One", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 201, 10, 10, 80, 20);
    Hwnd second = make(WC_BUTTON, "Two", BS_AUTORADIOBUTTON, 202, 10, 30, 80, 20);
    Hwnd third = make(WC_BUTTON, "Three", BS_AUTORADIOBUTTON, 203, 10, 50, 80, 20);
    // WS_GROUP starts a new group here, which is why this button stays checked when the third is
    // clicked: the states read 0011.
    Hwnd other = make(WC_BUTTON, "Other", BS_AUTORADIOBUTTON | WS_GROUP, 204, 10, 70, 80, 20);
    sendMessage(first, BM_SETCHECK, BST_CHECKED, 0);
    sendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    takeLog();
    click(third, 5, 5);
    std::string states;
    for (Hwnd b : {first, second, third, other})
        states += number(sendMessage(b, BM_GETCHECK, 0, 0));
    report("button.autoradio.group", states + " log=" + takeLog());
    // BM_SETCHECK changes just the button it is sent to. The third keeps its check, giving 0111,
    // where a click would have cleared it.
    sendMessage(second, BM_SETCHECK, BST_CHECKED, 0);
    states.clear();
    for (Hwnd b : {first, second, third, other})
        states += number(sendMessage(b, BM_GETCHECK, 0, 0));
    report("button.autoradio.setcheck", states + " log=" + takeLog());
    for (Hwnd b : {first, second, third, other})
        destroy(b);
}

void focusAndStyle() {
    Hwnd notify = make(WC_BUTTON, "Notify", BS_PUSHBUTTON | BS_NOTIFY, 301, 10, 10, 80, 20);
    Hwnd quiet = make(WC_BUTTON, "Quiet", BS_PUSHBUTTON, 302, 10, 40, 80, 20);
    setFocus(quiet);
    takeLog();
    setFocus(notify);
    // The focus goes to the BS_NOTIFY button and back, which gives codes 6 and 7 from 301. The
    // other button lacks the style and reports neither its loss nor its gain of focus.
    setFocus(quiet);
    report("button.notify.focus", takeLog());
    sendMessage(quiet, BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
    // The low four bits hold the button type, here 1 for BS_DEFPUSHBUTTON. The dialog code follows
    // the style: 8208 is 0x2010, DLGC_BUTTON with DLGC_DEFPUSHBUTTON.
    report("button.setstyle", "style=" + number(getWindowLong(quiet, GWL_STYLE) & 0xF) +
                                  " code=" + number(sendMessage(quiet, WM_GETDLGCODE, 0, 0)));
    sendMessage(notify, WM_LBUTTONDBLCLK, MK_LBUTTON, makeLParam(5, 5));
    release(notify, 5, 5);
    report("button.notify.dblclk", takeLog());
    enableWindow(quiet, false);
    // BM_CLICK is expected to reach the parent as COMMAND(302,0) even though the button is
    // disabled; disabling keeps out user input, not messages sent directly.
    sendMessage(quiet, BM_CLICK, 0, 0);
    report("button.disabled.bmclick", takeLog());
    destroy(notify);
    destroy(quiet);
}

void ownerDrawAndSubclass() {
    Hwnd owner = make(WC_BUTTON, "Owner", BS_OWNERDRAW, 401, 10, 10, 80, 20);
    // Gets the first paint out of the way, so that the log holds one DRAWITEM for the one
    // invalidation below.
    updateWindow(owner);
    takeLog();
    invalidateRect(owner, nullptr, true);
    updateWindow(owner);
    report("button.ownerdraw.paint", takeLog());
    Hwnd skinned = make(WC_BUTTON, "Skinned", BS_PUSHBUTTON, 402, 10, 40, 80, 20);
    updateWindow(skinned);
    g_buttonProc = reinterpret_cast<WndProc>(
        setWindowLongPtr(skinned, GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(&paintingSubclass)));
    g_subclassPaints = 0;
    takeLog();
    invalidateRect(skinned, nullptr, true);
    updateWindow(skinned);
    click(skinned, 5, 5);
    // setWindowLongPtr returns the procedure it replaces, so the comparison proves that the
    // subclass was still installed up to here. The button is destroyed with its own procedure back
    // in place.
    bool restored = setWindowLongPtr(skinned, GWLP_WNDPROC, reinterpret_cast<std::intptr_t>(g_buttonProc)) ==
                    reinterpret_cast<std::intptr_t>(&paintingSubclass);
    report("button.subclass", "paints=" + std::to_string(g_subclassPaints) +
                                  " restored=" + std::to_string(restored) + " log=" + takeLog());
    destroy(owner);
    destroy(skinned);
}

} // namespace

void runButtons() {
    checkStates();
    clicks();
    radioGroup();
    focusAndStyle();
    ownerDrawAndSubclass();
}

} // namespace conformance::controls
