#pragma once

// Dialog boxes from templates in memory (DLGTEMPLATE / DLGITEMTEMPLATE, dialogtemplate.h), laid
// out in dialog units of the template's font, modal or modeless, with the system's keyboard
// navigation (isDialogMessage): Tab and Shift+Tab over WS_TABSTOP controls, the arrow keys within
// a WS_GROUP group, mnemonics, Return for the default button and Escape for IDCANCEL.
//
// The dialog window is of the class "#32770" (or the template's own). Its procedure calls the
// program's DlgProc first; a DlgProc that returns false leaves the message to the dialog's default
// handling (defDlgProc), one that returns true answers it with DWLP_MSGRESULT.
//
// Threads: a dialog belongs to the thread that made it, like any window. dialogBoxIndirectParam
// runs its modal loop on the calling thread and returns when endDialog was called.

#include "platform/dialog/dialogcodes.h"
#include "platform/window/types.h"

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// A dialog procedure: true when it handled the message. Called back by the system:
// PLATFORM_CALLBACK (platform/base/callconv.h).
using DlgProc = std::intptr_t(PLATFORM_CALLBACK*)(Hwnd, std::uint32_t message, WParam, LParam);

constexpr const char* WC_DIALOG = "#32770";

// Dialog styles.
constexpr std::uint32_t DS_ABSALIGN = 0x0001;
constexpr std::uint32_t DS_SYSMODAL = 0x0002;
constexpr std::uint32_t DS_3DLOOK = 0x0004;
constexpr std::uint32_t DS_FIXEDSYS = 0x0008;
constexpr std::uint32_t DS_NOFAILCREATE = 0x0010;
constexpr std::uint32_t DS_SETFONT = 0x0040;
constexpr std::uint32_t DS_MODALFRAME = 0x0080;
constexpr std::uint32_t DS_SETFOREGROUND = 0x0200;
constexpr std::uint32_t DS_CONTROL = 0x0400;
constexpr std::uint32_t DS_CENTER = 0x0800;
constexpr std::uint32_t DS_CENTERMOUSE = 0x1000;
constexpr std::uint32_t DS_CONTEXTHELP = 0x2000;

// Window memory of a dialog.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LResult));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DlgProc));

// Creates a modeless dialog (shown when the template has WS_VISIBLE); 0 on failure. The template
// is read during the call only.
Hwnd createDialogIndirectParam(std::span<const std::uint8_t> dialogTemplate, Hwnd owner, DlgProc proc,
                               LParam initParam);
// Runs the dialog modally (the owner disabled meanwhile) and returns the result given to
// endDialog, or -1 when the dialog could not be made.
std::intptr_t dialogBoxIndirectParam(std::span<const std::uint8_t> dialogTemplate, Hwnd owner, DlgProc proc,
                                     LParam initParam);
// Ends a modal dialog with `result` (it is hidden at once and destroyed when its loop returns).
bool endDialog(Hwnd dialog, std::intptr_t result);
// The dialog's default handling of a message.
LResult defDlgProc(Hwnd dialog, std::uint32_t message, WParam, LParam);
// Handles the message when it is keyboard navigation of the dialog, or dispatches it to the dialog
// or one of its controls; false when the message is not for the dialog.
bool isDialogMessage(Hwnd dialog, const Msg& msg);

Hwnd getDlgItem(Hwnd dialog, int id);
LResult sendDlgItemMessage(Hwnd dialog, int id, std::uint32_t message, WParam, LParam);
bool setDlgItemText(Hwnd dialog, int id, const std::string& text);
std::string getDlgItemText(Hwnd dialog, int id);
bool setDlgItemInt(Hwnd dialog, int id, int value, bool isSigned);
int getDlgItemInt(Hwnd dialog, int id, bool* translated, bool isSigned);
bool checkDlgButton(Hwnd dialog, int id, std::uint32_t check);
std::uint32_t isDlgButtonChecked(Hwnd dialog, int id);
// Checks `check` and unchecks the other buttons with ids first..last.
bool checkRadioButton(Hwnd dialog, int first, int last, int check);
// The next (or previous) control with WS_TABSTOP that is visible and enabled, wrapping around;
// controls inside children with WS_EX_CONTROLPARENT count too.
Hwnd getNextDlgTabItem(Hwnd dialog, Hwnd control, bool previous);
// The next (or previous) visible, enabled control of `control`'s group, wrapping around.
Hwnd getNextDlgGroupItem(Hwnd dialog, Hwnd control, bool previous);
// Dialog units of the dialog's font to pixels.
bool mapDialogRect(Hwnd dialog, Rect* rect);
// The base units of the system font: low word the width, high word the height.
std::int32_t getDialogBaseUnits();

} // namespace platform
