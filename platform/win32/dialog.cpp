// Dialogs from templates in memory on Win32 (user32): the system's dialog manager. The templates
// are in the system's layout (platform/dialog/dialogtemplate.h), and dialog procedures have its
// calling convention, so both pass straight through.

#include "platform/dialog/dialog.h"

#include "platform/win32/windows.h"

#include "platform/win32/geometry.h"
#include "platform/win32/module_instance.h"
#include "platform/win32/procedures.h"

#include <string>

namespace platform {

using win32::fromWin32;
using win32::toWin32;

namespace {

const DLGTEMPLATE* templateOf(std::span<const std::uint8_t> bytes) {
    return reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
}

} // namespace

Hwnd createDialogIndirectParam(std::span<const std::uint8_t> dialogTemplate, Hwnd owner, DlgProc proc,
                               LParam initParam) {
    return fromWin32(CreateDialogIndirectParamA(win32::moduleInstance(), templateOf(dialogTemplate),
                                                toWin32(owner), win32::procedure<DLGPROC>(proc), initParam));
}

std::intptr_t dialogBoxIndirectParam(std::span<const std::uint8_t> dialogTemplate, Hwnd owner, DlgProc proc,
                                     LParam initParam) {
    return DialogBoxIndirectParamA(win32::moduleInstance(), templateOf(dialogTemplate), toWin32(owner),
                                   win32::procedure<DLGPROC>(proc), initParam);
}

bool endDialog(Hwnd dialog, std::intptr_t result) {
    return EndDialog(toWin32(dialog), result);
}

LResult defDlgProc(Hwnd dialog, std::uint32_t message, WParam wParam, LParam lParam) {
    return DefDlgProcA(toWin32(dialog), message, wParam, lParam);
}

bool isDialogMessage(Hwnd dialog, const Msg& msg) {
    MSG native = toWin32(msg);
    return IsDialogMessageA(toWin32(dialog), &native);
}

Hwnd getDlgItem(Hwnd dialog, int id) {
    return fromWin32(GetDlgItem(toWin32(dialog), id));
}

LResult sendDlgItemMessage(Hwnd dialog, int id, std::uint32_t message, WParam wParam, LParam lParam) {
    return SendDlgItemMessageA(toWin32(dialog), id, message, wParam, lParam);
}

bool setDlgItemText(Hwnd dialog, int id, const std::string& text) {
    return SetDlgItemTextA(toWin32(dialog), id, text.c_str());
}

std::string getDlgItemText(Hwnd dialog, int id) {
    HWND item = GetDlgItem(toWin32(dialog), id);
    int length = item ? GetWindowTextLengthA(item) : 0;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetDlgItemTextA(toWin32(dialog), id, text.data(), length + 1)));
    return text;
}

bool setDlgItemInt(Hwnd dialog, int id, int value, bool isSigned) {
    return SetDlgItemInt(toWin32(dialog), id, static_cast<UINT>(value), isSigned);
}

int getDlgItemInt(Hwnd dialog, int id, bool* translated, bool isSigned) {
    BOOL ok = FALSE;
    UINT value = GetDlgItemInt(toWin32(dialog), id, &ok, isSigned);
    if (translated)
        *translated = ok;
    return static_cast<int>(value);
}

bool checkDlgButton(Hwnd dialog, int id, std::uint32_t check) {
    return CheckDlgButton(toWin32(dialog), id, check);
}

std::uint32_t isDlgButtonChecked(Hwnd dialog, int id) {
    return IsDlgButtonChecked(toWin32(dialog), id);
}

bool checkRadioButton(Hwnd dialog, int first, int last, int check) {
    return CheckRadioButton(toWin32(dialog), first, last, check);
}

Hwnd getNextDlgTabItem(Hwnd dialog, Hwnd control, bool previous) {
    return fromWin32(GetNextDlgTabItem(toWin32(dialog), toWin32(control), previous));
}

Hwnd getNextDlgGroupItem(Hwnd dialog, Hwnd control, bool previous) {
    return fromWin32(GetNextDlgGroupItem(toWin32(dialog), toWin32(control), previous));
}

bool mapDialogRect(Hwnd dialog, Rect* rect) {
    RECT native = toWin32(*rect);
    if (!MapDialogRect(toWin32(dialog), &native))
        return false;
    *rect = fromWin32(native);
    return true;
}

std::int32_t getDialogBaseUnits() {
    return static_cast<std::int32_t>(GetDialogBaseUnits());
}

} // namespace platform
