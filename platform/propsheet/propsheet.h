#pragma once

// Property sheets (PropertySheet): a dialog with a tab control (id 0x3020) and one child dialog per
// page, made from templates in memory, with the OK, Cancel and Apply buttons (ids 1, 2, 0x3021)
// unless PSH_NOAPPLYNOW leaves Apply out; a program may destroy the buttons it does not want.
// Pages hear PSN_SETACTIVE when they come to the front, PSN_KILLACTIVE before they are left (a
// non-zero DWLP_MSGRESULT keeps them in front), PSN_QUERYCANCEL before Cancel (non-zero refuses),
// PSN_APPLY and PSN_RESET; each as WM_NOTIFY with a PSHNOTIFY from the sheet.
//
// Threads: the calling thread, as dialogs. A modal sheet runs its loop inside propertySheet; a
// modeless one (PSH_MODELESS) is returned at once, and the caller's loop passes it its messages
// (PSM_ISDIALOGMESSAGE) and destroys it once PSM_GETCURRENTPAGEHWND answers 0.

#include "platform/dialog/dialog.h"
#include "platform/window/childwindow.h"

#include <cstdint>

namespace platform {

constexpr std::uint32_t PSP_DEFAULT = 0x0000;
constexpr std::uint32_t PSP_DLGINDIRECT = 0x0001;
constexpr std::uint32_t PSP_USETITLE = 0x0008;

constexpr std::uint32_t PSH_DEFAULT = 0x0000;
constexpr std::uint32_t PSH_PROPSHEETPAGE = 0x0008;
constexpr std::uint32_t PSH_WIZARD = 0x0020;
constexpr std::uint32_t PSH_NOAPPLYNOW = 0x0080;
constexpr std::uint32_t PSH_USECALLBACK = 0x0100;
constexpr std::uint32_t PSH_HASHELP = 0x0200;
constexpr std::uint32_t PSH_MODELESS = 0x0400;

// The sheet's callback (PSH_USECALLBACK): PSCB_PRECREATE before the sheet's window is made, with
// lParam the sheet's dialog template, whose style the callback may change (a sheet made without
// WS_VISIBLE is shown by its caller); PSCB_INITIALIZED once the window and its tab control exist,
// before the first page is made.
constexpr std::uint32_t PSCB_INITIALIZED = 1;
constexpr std::uint32_t PSCB_PRECREATE = 2;
using PFNPROPSHEETCALLBACK = int(PLATFORM_CALLBACK*)(Hwnd sheet, std::uint32_t message, LParam lParam);

constexpr std::uint32_t PSN_SETACTIVE = static_cast<std::uint32_t>(-200);
constexpr std::uint32_t PSN_KILLACTIVE = static_cast<std::uint32_t>(-201);
constexpr std::uint32_t PSN_APPLY = static_cast<std::uint32_t>(-202);
constexpr std::uint32_t PSN_RESET = static_cast<std::uint32_t>(-203);
constexpr std::uint32_t PSN_QUERYCANCEL = static_cast<std::uint32_t>(-209);
constexpr LResult PSNRET_NOERROR = 0;
constexpr LResult PSNRET_INVALID = 1;

constexpr std::uint32_t PSM_SETCURSEL = WM_USER + 101;
constexpr std::uint32_t PSM_CHANGED = WM_USER + 104;
constexpr std::uint32_t PSM_SETTITLEA = WM_USER + 111;
constexpr std::uint32_t PSM_UNCHANGED = WM_USER + 109;
constexpr std::uint32_t PSM_PRESSBUTTON = WM_USER + 113;
constexpr std::uint32_t PSM_GETTABCONTROL = WM_USER + 116;
constexpr std::uint32_t PSM_ISDIALOGMESSAGE = WM_USER + 117;
constexpr std::uint32_t PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr std::uint32_t PSM_INDEXTOHWND = WM_USER + 130;

constexpr int PSBTN_OK = 1;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_APPLYNOW = 4;

constexpr int kSheetTabId = 0x3020;
constexpr int kSheetApplyId = 0x3021;

// The records in the system's layout, so that a page's WM_INITDIALOG gets the system's record too.
struct PROPSHEETPAGEA {
    std::uint32_t dwSize = sizeof(PROPSHEETPAGEA);
    std::uint32_t dwFlags = PSP_DLGINDIRECT;
    std::uintptr_t hInstance = 0;
    // The page's dialog template (PSP_DLGINDIRECT) in memory, which must outlive the sheet.
    const void* pResource = nullptr;
    std::uintptr_t hIcon = 0;
    const char* pszTitle = nullptr; // with PSP_USETITLE, else the template's caption
    DlgProc pfnDlgProc = nullptr;
    LParam lParam = 0;
    void* pfnCallback = nullptr; // not called
    std::uint32_t* pcRefParent = nullptr;
};

struct PROPSHEETHEADERA {
    std::uint32_t dwSize = sizeof(PROPSHEETHEADERA);
    std::uint32_t dwFlags = PSH_PROPSHEETPAGE;
    Hwnd hwndParent = 0;
    std::uintptr_t hInstance = 0;
    std::uintptr_t hIcon = 0;
    const char* pszCaption = "";
    std::uint32_t nPages = 0;
    union {
        std::uint32_t nStartPage = 0;
        const char* pStartPage; // not taken
    };
    const PROPSHEETPAGEA* ppsp = nullptr;
    PFNPROPSHEETCALLBACK pfnCallback = nullptr; // with PSH_USECALLBACK
};

struct PSHNOTIFY {
    NMHDR hdr;
    LParam lParam = 0;
};

// Modal: 1 when the sheet ended with OK, 0 with Cancel, -1 on failure. Modeless: the sheet's window.
std::intptr_t propertySheet(const PROPSHEETHEADERA& header);

} // namespace platform
