#include "platform/controls/button.h"
#include "platform/controls/control_base.h"
#include "platform/controls/edit.h"
#include "platform/dialog/dialog_internal.h"
#include "platform/gdi/syscolor.h"
#include "platform/window/input.h"
#include "platform/window/message.h"

namespace platform {

using namespace dialogs;

namespace {

constexpr int kInfoOffset = DWLP_USER + static_cast<int>(sizeof(LResult));

// Messages whose answer is what the DlgProc returns, not DWLP_MSGRESULT.
bool answersDirectly(std::uint32_t message) {
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG;
}

void setDefaultButton(Hwnd dialog, int id, bool isDefault) {
    Hwnd button = getDlgItem(dialog, id);
    if (!button || !(dialogCodeOf(button) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return;
    sendMessage(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 1);
}

// The push button that shows as default: the focused one, else the dialog's default id.
void updateDefault(Hwnd dialog, Hwnd focus) {
    DialogInfo* info = infoOf(dialog);
    if (!info)
        return;
    bool focusIsPush = focus && (dialogCodeOf(focus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
    for (Hwnd child = getWindow(dialog, GW_CHILD); child; child = getWindow(child, GW_HWNDNEXT)) {
        LResult code = dialogCodeOf(child);
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            continue;
        bool wanted = focusIsPush ? child == focus : getDlgCtrlID(child) == info->defaultId;
        if (((code & DLGC_DEFPUSHBUTTON) != 0) != wanted)
            sendMessage(child, BM_SETSTYLE, wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 1);
    }
}

Hwnd firstTabStop(Hwnd dialog) {
    return getNextDlgTabItem(dialog, 0, false);
}

LResult callDlgProc(Hwnd dialog, std::uint32_t message, WParam wParam, LParam lParam, bool* handled) {
    auto proc = reinterpret_cast<DlgProc>(getWindowLongPtr(dialog, DWLP_DLGPROC));
    *handled = false;
    if (!proc)
        return 0;
    setWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
    std::intptr_t answer = proc(dialog, message, wParam, lParam);
    if (!answer)
        return 0;
    *handled = true;
    return answersDirectly(message) ? answer : getWindowLongPtr(dialog, DWLP_MSGRESULT);
}

LResult PLATFORM_CALLBACK dialogProc(Hwnd dialog, std::uint32_t message, WParam wParam, LParam lParam) {
    if (message == WM_NCDESTROY) {
        DialogInfo* info = infoOf(dialog);
        setWindowLongPtr(dialog, kInfoOffset, 0);
        if (info && info->ownsFont)
            deleteObject(info->font);
        delete info;
        return 0;
    }
    bool handled = false;
    LResult answer = callDlgProc(dialog, message, wParam, lParam, &handled);
    if (handled)
        return answer;
    return defDlgProc(dialog, message, wParam, lParam);
}

void nextControl(Hwnd dialog, WParam wParam, LParam lParam) {
    Hwnd target = 0;
    if (lParam)
        target = static_cast<Hwnd>(wParam);
    else
        target = getNextDlgTabItem(dialog, getFocus(), wParam != 0);
    if (target)
        focusControl(dialog, target);
}

} // namespace

namespace dialogs {

DialogInfo* infoOf(Hwnd dialog) {
    char name[16];
    if (!getClassName(dialog, name, sizeof name) || std::string_view(name) != WC_DIALOG)
        return nullptr;
    return reinterpret_cast<DialogInfo*>(getWindowLongPtr(dialog, kInfoOffset));
}

void registerDialogClass() {
    static const bool registered = [] {
        WindowClass windowClass;
        windowClass.name = WC_DIALOG;
        windowClass.proc = &dialogProc;
        windowClass.cursor = IDC_ARROW;
        windowClass.windowExtra = kInfoOffset + static_cast<int>(sizeof(void*));
        return registerClass(windowClass) != 0;
    }();
    (void)registered;
}

LResult dialogCodeOf(Hwnd control, const Msg* msg) {
    return sendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LParam>(msg));
}

void focusControl(Hwnd dialog, Hwnd control) {
    if (!control)
        return;
    setFocus(control);
    if (dialogCodeOf(control) & DLGC_HASSETSEL)
        sendMessage(control, EM_SETSEL, 0, -1);
    updateDefault(dialog, control);
}

} // namespace dialogs

LResult defDlgProc(Hwnd dialog, std::uint32_t message, WParam wParam, LParam lParam) {
    DialogInfo* info = infoOf(dialog);
    switch (message) {
    case WM_ERASEBKGND: {
        auto dc = reinterpret_cast<DcHandle>(wParam);
        GdiHandle brush = controls::controlColors(dialog, dc, WM_CTLCOLORDLG, COLOR_BTNFACE);
        Rect client;
        getClientRect(dialog, &client);
        fillRect(dc, client, brush);
        return 1;
    }
    case WM_CTLCOLORDLG:
        return 0;
    case WM_CLOSE: {
        Hwnd cancel = getDlgItem(dialog, IDCANCEL);
        if (!cancel || isWindowEnabled(cancel))
            postMessage(dialog, WM_COMMAND, makeWParam(IDCANCEL, BN_CLICKED), static_cast<LParam>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL:
        nextControl(dialog, wParam, lParam);
        return 0;
    case DM_GETDEFID:
        return info ? makeLParam(info->defaultId, static_cast<std::int32_t>(DC_HASDEFID)) & 0xFFFFFFFF : 0;
    case DM_SETDEFID:
        if (info) {
            setDefaultButton(dialog, info->defaultId, false);
            info->defaultId = static_cast<int>(wParam);
            setDefaultButton(dialog, info->defaultId, true);
        }
        return 1;
    case WM_GETFONT:
        return info ? reinterpret_cast<LResult>(info->font) : 0;
    case WM_ACTIVATE:
        if (loWord(wParam) == WA_INACTIVE) {
            if (info && isChild(dialog, getFocus()))
                info->savedFocus = getFocus();
        } else if (info) {
            Hwnd target = isWindow(info->savedFocus) && isChild(dialog, info->savedFocus)
                              ? info->savedFocus
                              : firstTabStop(dialog);
            if (target)
                focusControl(dialog, target);
            else
                setFocus(dialog);
        }
        return 0;
    case WM_SETFOCUS:
        if (info && isWindow(info->savedFocus) && isChild(dialog, info->savedFocus))
            setFocus(info->savedFocus);
        return 0;
    }
    return defWindowProc(dialog, message, wParam, lParam);
}

Hwnd getDlgItem(Hwnd dialog, int id) {
    for (Hwnd child = getWindow(dialog, GW_CHILD); child; child = getWindow(child, GW_HWNDNEXT))
        if (getDlgCtrlID(child) == id)
            return child;
    return 0;
}

LResult sendDlgItemMessage(Hwnd dialog, int id, std::uint32_t message, WParam wParam, LParam lParam) {
    Hwnd item = getDlgItem(dialog, id);
    return item ? sendMessage(item, message, wParam, lParam) : 0;
}

bool setDlgItemText(Hwnd dialog, int id, const std::string& text) {
    Hwnd item = getDlgItem(dialog, id);
    return item && setWindowText(item, text);
}

std::string getDlgItemText(Hwnd dialog, int id) {
    Hwnd item = getDlgItem(dialog, id);
    return item ? controls::textOf(item) : std::string();
}

bool setDlgItemInt(Hwnd dialog, int id, int value, bool isSigned) {
    std::string text = isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value));
    return setDlgItemText(dialog, id, text);
}

int getDlgItemInt(Hwnd dialog, int id, bool* translated, bool isSigned) {
    std::string text = getDlgItemText(dialog, id);
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    bool negative = isSigned && at < text.size() && text[at] == '-';
    at += negative ? 1 : 0;
    long long value = 0;
    std::size_t digits = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9' && value < (1LL << 32); ++at, ++digits)
        value = value * 10 + (text[at] - '0');
    bool ok = digits > 0 && value < (isSigned ? (1LL << 31) + (negative ? 1 : 0) : (1LL << 32));
    if (translated)
        *translated = ok;
    return ok ? static_cast<int>(negative ? -value : value) : 0;
}

bool checkDlgButton(Hwnd dialog, int id, std::uint32_t check) {
    Hwnd item = getDlgItem(dialog, id);
    return item && (sendMessage(item, BM_SETCHECK, check, 0), true);
}

std::uint32_t isDlgButtonChecked(Hwnd dialog, int id) {
    return static_cast<std::uint32_t>(sendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

bool checkRadioButton(Hwnd dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        sendDlgItemMessage(dialog, id, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return true;
}

} // namespace platform
