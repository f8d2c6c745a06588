// Dialogs from a template in memory and their keyboard navigation, modeless property sheets whose
// page refuses to be left, and popup menus.

#include "tests/conformance/controls_cases.h"

#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialogtemplate.h"
#include "platform/menu/menu.h"
#include "platform/propsheet/propsheet.h"
#include "platform/window/input.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <vector>

namespace conformance::controls {

using namespace platform;

namespace {

// Runs a modeless dialog, a two-page property sheet and a popup menu, and reports their answers.
// The dialog and page procedures write tokens into one log of this file, separate from the
// parent's, and takeDialogLog empties it for each report that shows it. Keyboard cases send
// hand-made messages to isDialogMessage, as a message loop would, and build on the focus and check
// marks left by the step before. The menu case needs no window and compares return values alone.
std::string g_dialogLog;
// Decides how pageProc answers PSN_KILLACTIVE. It must be set before the sheet is asked to change
// pages and cleared again for the move that should succeed.
bool g_refuseLeave = false;

void note(const std::string& token) {
    g_dialogLog += (g_dialogLog.empty() ? "" : " ") + token;
}

// Returns the tokens gathered so far and forgets them, with "-" for an empty log, as the expected
// answers have it.
std::string takeDialogLog() {
    std::string log = g_dialogLog.empty() ? "-" : g_dialogLog;
    g_dialogLog.clear();
    return log;
}

std::intptr_t PLATFORM_CALLBACK dialogProc(Hwnd dialog, std::uint32_t message, WParam wParam, LParam) {
    switch (message) {
    case WM_INITDIALOG:
        // wParam is the control about to get the focus. Returning 1 lets the dialog set it, here
        // to the edit field 10, the first control with WS_TABSTOP.
        note("INITDIALOG(" + std::to_string(getDlgCtrlID(static_cast<Hwnd>(wParam))) + ")");
        return 1;
    case WM_COMMAND:
        // BN_CLICKED is 0, so the edit field's notifications, whose codes are not 0, stay out of
        // the log. Return and Escape arrive with 0 as well and are recorded. The dialog is not
        // closed on either, since later cases still use it.
        if (hiWord(wParam) == BN_CLICKED)
            note("COMMAND(" + std::to_string(loWord(wParam)) + ")");
        (void)dialog;
        return 1;
    }
    return 0;
}

// The order of the controls is part of the test: it is the tab order, and it ties the mnemonic of
// "&Name:" to the edit field behind it. WS_GROUP on 21 opens the radio group and on 11 ends it, so
// the arrow keys stay within 21 to 23. Tab stops at the group once, as only 21 has WS_TABSTOP.
std::vector<std::uint8_t> dialogTemplate() {
    constexpr std::uint32_t child = WS_CHILD | WS_VISIBLE;
    DialogTemplate t(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_3DLOOK, 0, {10, 10, 200, 120},
                     "Dialog");
    t.add(kClassStatic, "&Name:", -1, {4, 4, 40, 12}, child);
    t.add(kClassEdit, "text", 10, {44, 4, 120, 16}, child | WS_TABSTOP | WS_BORDER);
    t.add(kClassButton, "One", 21, {4, 20, 80, 30}, child | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON);
    t.add(kClassButton, "Two", 22, {4, 32, 80, 42}, child | BS_AUTORADIOBUTTON);
    t.add(kClassButton, "Three", 23, {4, 44, 80, 54}, child | BS_AUTORADIOBUTTON);
    t.add(kClassButton, "&Press", 11, {4, 60, 54, 74}, child | WS_TABSTOP | WS_GROUP);
    t.add(kClassButton, "OK", IDOK, {90, 100, 140, 114}, child | WS_TABSTOP | BS_DEFPUSHBUTTON);
    t.add(kClassButton, "Cancel", IDCANCEL, {144, 100, 194, 114}, child | WS_TABSTOP);
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

void keyDown(Hwnd dialog, std::uint32_t vk) {
    Msg msg;
    // A real key message is addressed to the window with the focus, and navigation starts from
    // there, so the handle is read anew for each key.
    msg.hwnd = getFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    msg.lParam = 1;
    isDialogMessage(dialog, msg);
}

void charIn(Hwnd dialog, char c) {
    Msg msg;
    msg.hwnd = getFocus();
    msg.message = WM_CHAR;
    // The cast keeps a character above 127 from being sign-extended into a huge wParam.
    msg.wParam = static_cast<unsigned char>(c);
    msg.lParam = 1;
    isDialogMessage(dialog, msg);
}

std::string focused() {
    return "focus=" + std::to_string(getDlgCtrlID(getFocus()));
}

void navigation() {
    std::vector<std::uint8_t> bytes = dialogTemplate();
    Hwnd dialog = createDialogIndirectParam(bytes, parent(), &dialogProc, 0);
    report("dialog.create",
           std::string(dialog ? "made" : "failed") + " " + focused() + " log=" + takeDialogLog());
    // Nothing below can be asked without a window; the failure has already been reported.
    if (!dialog)
        return;
    report(
        "dialog.items", "edit=" + getDlgItemText(dialog, 10) +
                            " defid=" + number(sendMessage(dialog, DM_GETDEFID, 0, 0)) + " class=" + [&] {
                                char name[32];
                                getClassName(dialog, name, sizeof name);
                                return std::string(name);
                            }());
    // 4 by 8 dialog units are one average character cell, so the mapped rectangle is the base unit
    // itself, 6 by 13 pixels.
    Rect units{0, 0, 4, 8};
    mapDialogRect(dialog, &units);
    report("dialog.units", std::to_string(units.right) + "x" + std::to_string(units.bottom));
    keyDown(dialog, VK_TAB);
    std::string first = focused();
    keyDown(dialog, VK_TAB);
    std::string second = focused();
    keyDown(dialog, VK_TAB);
    // Three tabs lead from 10 to 21, 11 and 1. "Press" becomes the default button while it has the
    // focus; once OK has it, OK is back to style 1 and "Press" to 0.
    report("dialog.tab", first + " " + second + " " + focused() +
                             " okstyle=" + number(getWindowLong(getDlgItem(dialog, IDOK), GWL_STYLE) & 0xF) +
                             " pressstyle=" + number(getWindowLong(getDlgItem(dialog, 11), GWL_STYLE) & 0xF) +
                             " log=" + takeDialogLog());
    setFocus(getDlgItem(dialog, 21));
    // An automatic radio button may report a click when it receives the focus, so the log is
    // emptied before the arrow key is tried.
    takeDialogLog();
    keyDown(dialog, VK_DOWN);
    report("dialog.arrow", focused() + " checks=" + std::to_string(isDlgButtonChecked(dialog, 21)) +
                               std::to_string(isDlgButtonChecked(dialog, 22)) +
                               std::to_string(isDlgButtonChecked(dialog, 23)) + " log=" + takeDialogLog());
    keyDown(dialog, VK_UP);
    // From 22 the first key goes up to 21 and the second wraps round to 23, the last of the group.
    // Each move also clicks the button it reaches.
    keyDown(dialog, VK_UP);
    report("dialog.arrowwrap", focused() + " log=" + takeDialogLog());
    // The focus is on a radio button, which is no push button, so Return goes to the default
    // button, id 1. Escape sends id 2 wherever the focus is.
    keyDown(dialog, VK_RETURN);
    report("dialog.return", takeDialogLog());
    keyDown(dialog, VK_ESCAPE);
    report("dialog.escape", takeDialogLog());
    // A bare letter works as a mnemonic because the focus is on a button. In the edit field, which
    // asks for characters, it would be typed as text.
    charIn(dialog, 'p');
    report("dialog.mnemonic.button", focused() + " log=" + takeDialogLog());
    // A static control cannot take the focus, so its mnemonic passes it to the next control, the
    // edit field, whose four characters are then selected: 0-4.
    charIn(dialog, 'n');
    std::uint32_t from = 0, to = 0;
    sendMessage(getDlgItem(dialog, 10), EM_GETSEL, reinterpret_cast<WParam>(&from),
                reinterpret_cast<LParam>(&to));
    report("dialog.mnemonic.static",
           focused() + " sel=" + std::to_string(from) + "-" + std::to_string(to) + " log=" + takeDialogLog());
    setDlgItemInt(dialog, 10, -42, true);
    bool ok = false;
    int value = getDlgItemInt(dialog, 10, &ok, true);
    report("dialog.int",
           std::to_string(value) + " " + std::to_string(ok) + " text=" + getDlgItemText(dialog, 10));
    checkRadioButton(dialog, 21, 23, 23);
    report("dialog.checkradio", std::to_string(isDlgButtonChecked(dialog, 21)) +
                                    std::to_string(isDlgButtonChecked(dialog, 22)) +
                                    std::to_string(isDlgButtonChecked(dialog, 23)));
    destroyWindow(dialog);
    // Empties the parent's own log, so that nothing recorded there during the dialog's life
    // reaches a later case.
    takeLog();
}

std::intptr_t PLATFORM_CALLBACK pageProc(Hwnd page, std::uint32_t message, WParam, LParam lParam) {
    if (message == WM_INITDIALOG) {
        const auto* spec = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
        // The page number arrives with the initialisation message alone. Stored in the window, it
        // lets one procedure serve both pages and name the right one in later notifications.
        setWindowLongPtr(page, DWLP_USER, spec->lParam);
        note("INIT(" + std::to_string(spec->lParam) + ")");
        return 1;
    }
    if (message != WM_NOTIFY)
        return 0;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    std::string which = std::to_string(getWindowLongPtr(page, DWLP_USER));
    LResult answer = 0;
    switch (header->code) {
    case PSN_SETACTIVE:
        note("SETACTIVE(" + which + ")");
        break;
    case PSN_KILLACTIVE:
        // A nonzero answer refuses to leave the page.
        answer = g_refuseLeave ? 1 : 0;
        note("KILLACTIVE(" + which + ")");
        break;
    case PSN_QUERYCANCEL:
        note("QUERYCANCEL(" + which + ")");
        break;
    case PSN_RESET:
        note("RESET(" + which + ")");
        break;
    case PSN_APPLY:
        note("APPLY(" + which + ")");
        break;
    default:
        return 0;
    }
    // A dialog procedure's return value says merely that the message was handled; the answer to
    // the notification travels in DWLP_MSGRESULT. Without this line a refusal would not reach the
    // sheet.
    setWindowLongPtr(page, DWLP_MSGRESULT, answer);
    return 1;
}

std::vector<std::uint8_t> pageTemplate(const char* title) {
    DialogTemplate t(WS_CHILD | DS_3DLOOK, 0, {0, 0, 150, 60}, title);
    t.add(kClassButton, "Box", 31, {4, 4, 80, 14}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
    auto bytes = t.bytes();
    return {bytes.begin(), bytes.end()};
}

void propertySheets() {
    // The page records only point at these bytes, and the second page is expected to be
    // initialised no sooner than its first selection (INIT(2) appears in propsheet.allow), so both
    // vectors stay alive until the sheet is gone.
    std::vector<std::uint8_t> first = pageTemplate("First");
    std::vector<std::uint8_t> second = pageTemplate("Second");
    PROPSHEETPAGEA pages[2];
    pages[0].pResource = first.data();
    pages[0].pfnDlgProc = &pageProc;
    pages[0].lParam = 1;
    pages[1].pResource = second.data();
    pages[1].pfnDlgProc = &pageProc;
    pages[1].lParam = 2;
    PROPSHEETHEADERA header;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_NOAPPLYNOW;
    header.hwndParent = parent();
    header.pszCaption = "Sheet";
    header.nPages = 2;
    header.ppsp = pages;
    auto sheet = static_cast<Hwnd>(propertySheet(header));
    // The test asks whether a control with the Apply button's id exists, not whether it can be
    // seen: the answer is 1 in spite of PSH_NOAPPLYNOW.
    report("propsheet.create", std::string(sheet ? "made" : "failed") +
                                   " apply=" + std::to_string(getDlgItem(sheet, 0x3021) != 0) +
                                   " log=" + takeDialogLog());
    if (!sheet)
        return;
    Hwnd firstPage = static_cast<Hwnd>(sendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    g_refuseLeave = true;
    // The index counts from 0, so 1 means the second page. The refusal gives result 0, the same
    // page window as before, and KILLACTIVE(1) with no SETACTIVE.
    LResult refused = sendMessage(sheet, PSM_SETCURSEL, 1, 0);
    bool stayed = static_cast<Hwnd>(sendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) == firstPage;
    report("propsheet.refuse",
           "result=" + number(refused) + " stayed=" + std::to_string(stayed) + " log=" + takeDialogLog());
    g_refuseLeave = false;
    LResult moved = sendMessage(sheet, PSM_SETCURSEL, 1, 0);
    bool changed = static_cast<Hwnd>(sendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) != firstPage;
    report("propsheet.allow",
           "result=" + number(moved) + " changed=" + std::to_string(changed) + " log=" + takeDialogLog());
    // The active page alone is asked (QUERYCANCEL(2)), then both pages are told (RESET). A
    // modeless sheet signals its end by having no current page and stays a window until its owner
    // destroys it, as is done below.
    sendMessage(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    report("propsheet.cancel",
           "ended=" + std::to_string(sendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0) == 0) +
               " log=" + takeDialogLog());
    destroyWindow(sheet);
    takeLog();
}

} // namespace

void runDialogs() {
    navigation();
    propertySheets();
}

void runMenus() {
    Hmenu menu = createPopupMenu();
    appendMenu(menu, MF_STRING, 134, "&Show");
    appendMenu(menu, MF_SEPARATOR, 0, "");
    appendMenu(menu, MF_STRING | MF_GRAYED, 135, "&Exit");
    std::int32_t wasChecked = checkMenuItem(menu, 134, MF_BYCOMMAND | MF_CHECKED);
    // checkMenuItem returns the state before the call, so checking twice prints 0 and then 8,
    // MF_CHECKED.
    std::int32_t nowChecked = checkMenuItem(menu, 134, MF_BYCOMMAND | MF_CHECKED);
    setMenuDefaultItem(menu, 134, false);
    char text[32] = "";
    getMenuString(menu, 2, text, sizeof text, MF_BYPOSITION);
    // 4104 is 4096 + 8, the default item and the check mark together.
    std::uint32_t state134 = getMenuState(menu, 134, MF_BYCOMMAND);
    // Read before the item is enabled below, while it is still grayed (1). enableMenuItem then
    // returns that same old state.
    std::uint32_t state2 = getMenuState(menu, 2, MF_BYPOSITION);
    std::int32_t enabled = enableMenuItem(menu, 135, MF_BYCOMMAND | MF_ENABLED);
    // No item has the id 999, which is told by -1 and not by a state.
    std::int32_t missing = checkMenuItem(menu, 999, MF_BYCOMMAND | MF_CHECKED);
    report("menu", "count=" + std::to_string(getMenuItemCount(menu)) +
                       " check=" + std::to_string(wasChecked) + "," + std::to_string(nowChecked) +
                       " state134=" + std::to_string(state134) + " state2=" + std::to_string(state2) +
                       " text2=" + text +
                       " id1=" + std::to_string(static_cast<std::int32_t>(getMenuItemID(menu, 1))) +
                       " enable=" + std::to_string(enabled) + " missing=" + std::to_string(missing));
    destroyMenu(menu);
}

} // namespace conformance::controls
