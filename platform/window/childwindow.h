#pragma once

// Child windows as controls use them: control ids, window memory, subclassing, z-order among
// siblings, class names, update locks and the messages a parent and its controls exchange.
//
// A child window lies inside its parent's client area and is clipped to it; its position is in the
// parent's client coordinates. Siblings are kept in z-order, topmost first: a new child goes to the
// bottom, so the first control of a dialog is the topmost and the first in tab order. Invalidating
// a window invalidates the part of each visible child that the area covers, so a parent that paints
// over its children has them painted again afterwards. The mouse reaches the topmost visible,
// enabled child under the pointer that does not answer WM_NCHITTEST with HTTRANSPARENT.
//
// Threads: as window.h. The window procedure of a window runs on its own thread only; a subclass
// installed from another thread takes effect with the next message.

#include "platform/window/constants.h"
#include "platform/window/types.h"

#include <cstdint>

namespace platform {

// Messages.
inline constexpr std::uint32_t WM_MOVE = 0x0003;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_SETREDRAW = 0x000B;
inline constexpr std::uint32_t WM_SETTEXT = 0x000C;
inline constexpr std::uint32_t WM_GETTEXT = 0x000D;
inline constexpr std::uint32_t WM_GETTEXTLENGTH = 0x000E;
inline constexpr std::uint32_t WM_CANCELMODE = 0x001F;
inline constexpr std::uint32_t WM_MOUSEACTIVATE = 0x0021;
inline constexpr std::uint32_t WM_NEXTDLGCTL = 0x0028;
inline constexpr std::uint32_t WM_DRAWITEM = 0x002B;
inline constexpr std::uint32_t WM_MEASUREITEM = 0x002C;
inline constexpr std::uint32_t WM_DELETEITEM = 0x002D;
inline constexpr std::uint32_t WM_SETFONT = 0x0030;
inline constexpr std::uint32_t WM_GETFONT = 0x0031;
inline constexpr std::uint32_t WM_NOTIFY = 0x004E;
inline constexpr std::uint32_t WM_CONTEXTMENU = 0x007B;
inline constexpr std::uint32_t WM_GETICON = 0x007F;
inline constexpr std::uint32_t WM_SETICON = 0x0080;
inline constexpr std::uint32_t WM_NCHITTEST = 0x0084;
inline constexpr std::uint32_t WM_NCPAINT = 0x0085;
inline constexpr std::uint32_t WM_GETDLGCODE = 0x0087;
inline constexpr std::uint32_t WM_INITDIALOG = 0x0110;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr std::uint32_t WM_HSCROLL = 0x0114;
inline constexpr std::uint32_t WM_VSCROLL = 0x0115;
inline constexpr std::uint32_t WM_INITMENUPOPUP = 0x0117;
inline constexpr std::uint32_t WM_MENUSELECT = 0x011F;
inline constexpr std::uint32_t WM_ENTERIDLE = 0x0121;
inline constexpr std::uint32_t WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr std::uint32_t WM_CTLCOLOREDIT = 0x0133;
inline constexpr std::uint32_t WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr std::uint32_t WM_CTLCOLORBTN = 0x0135;
inline constexpr std::uint32_t WM_CTLCOLORDLG = 0x0136;
inline constexpr std::uint32_t WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr std::uint32_t WM_CTLCOLORSTATIC = 0x0138;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_PARENTNOTIFY = 0x0210;
inline constexpr std::uint32_t WM_APP = 0x8000;

// Window styles beyond constants.h.
inline constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000;
inline constexpr std::uint32_t WS_HSCROLL = 0x00100000;
inline constexpr std::uint32_t WS_GROUP = 0x00020000;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr std::uint32_t WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr std::uint32_t WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::uint32_t WS_EX_TRANSPARENT = 0x00000020;
inline constexpr std::uint32_t WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr std::uint32_t WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr std::uint32_t WS_EX_STATICEDGE = 0x00020000;

// getWindowLong / setWindowLong indices beyond constants.h; indices from 0 up address window memory.
inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_HWNDPARENT = -8;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWL_ID = GWLP_ID;
inline constexpr int GWLP_USERDATA = GWL_USERDATA;

// WM_SETICON / WM_GETICON kinds.
inline constexpr WParam ICON_SMALL = 0;
inline constexpr WParam ICON_BIG = 1;

// Hit-test codes (WM_NCHITTEST).
inline constexpr LResult HTTRANSPARENT = -1;
inline constexpr LResult HTNOWHERE = 0;

// getWindow relations.
inline constexpr std::uint32_t GW_HWNDFIRST = 0;
inline constexpr std::uint32_t GW_HWNDLAST = 1;
inline constexpr std::uint32_t GW_HWNDNEXT = 2;
inline constexpr std::uint32_t GW_HWNDPREV = 3;
inline constexpr std::uint32_t GW_OWNER = 4;
inline constexpr std::uint32_t GW_CHILD = 5;

// setWindowPos insertAfter values.
inline constexpr Hwnd HWND_TOP = 0;
inline constexpr Hwnd HWND_BOTTOM = 1;
// Top-level windows keep no stacking order here: these are taken and change nothing.
inline constexpr Hwnd HWND_TOPMOST = static_cast<Hwnd>(-1);
inline constexpr Hwnd HWND_NOTOPMOST = static_cast<Hwnd>(-2);

// System commands (WM_SYSCOMMAND wParam).
inline constexpr std::uint32_t SC_MINIMIZE = 0xF020;
inline constexpr std::uint32_t SC_MAXIMIZE = 0xF030;
inline constexpr std::uint32_t SC_CLOSE = 0xF060;
inline constexpr std::uint32_t SC_RESTORE = 0xF120;

// Notification header of WM_NOTIFY (lParam), as the common controls send it.
struct NMHDR {
    Hwnd hwndFrom = 0;
    std::uintptr_t idFrom = 0;
    std::uint32_t code = 0;
};

// Common notification codes.
inline constexpr std::uint32_t NM_FIRST = 0;
inline constexpr std::uint32_t NM_CLICK = NM_FIRST - 2;
inline constexpr std::uint32_t NM_DBLCLK = NM_FIRST - 3;
inline constexpr std::uint32_t NM_RETURN = NM_FIRST - 4;
inline constexpr std::uint32_t NM_RCLICK = NM_FIRST - 5;
inline constexpr std::uint32_t NM_SETFOCUS = NM_FIRST - 7;
inline constexpr std::uint32_t NM_KILLFOCUS = NM_FIRST - 8;
inline constexpr std::uint32_t NM_CUSTOMDRAW = NM_FIRST - 12;
inline constexpr std::uint32_t NM_RELEASEDCAPTURE = NM_FIRST - 16;

// The control id of a child window (0 for a top-level one).
int getDlgCtrlID(Hwnd);
// A window related to `hwnd` by GW_*: siblings in z-order, the first child, the owner.
Hwnd getWindow(Hwnd, std::uint32_t relation);
// The class name as registered; the number of characters copied (0 for a bad window).
int getClassName(Hwnd, char* buffer, int size);

// Calls `proc` for the window, as a subclass calls the procedure it replaced.
LResult callWindowProc(WndProc proc, Hwnd, std::uint32_t message, WParam, LParam);

// getWindowLong / setWindowLong take the GWLP_* indices too; these are their pointer-sized names.
std::intptr_t getWindowLongPtr(Hwnd, int index);
std::intptr_t setWindowLongPtr(Hwnd, int index, std::intptr_t value);

// While a window is locked no WM_PAINT reaches it or its children; lockWindowUpdate(0) unlocks and
// invalidates the window that was locked. One window of the process at a time: false while
// another is locked.
bool lockWindowUpdate(Hwnd);

// Sends WM_COMMAND (wParam = MAKEWPARAM(id, code), lParam = the control) or WM_NOTIFY to the
// control's parent, as a control does. Helpers for the control classes.
LResult notifyParentCommand(Hwnd control, std::uint32_t code);
LResult notifyParent(Hwnd control, NMHDR& header);

inline constexpr WParam makeWParam(std::uint32_t low, std::uint32_t high) {
    return WParam((low & 0xFFFF) | (high & 0xFFFF) << 16);
}
inline constexpr LParam makeLParam(std::int32_t low, std::int32_t high) {
    return LParam(std::uint32_t((low & 0xFFFF) | (high & 0xFFFF) << 16));
}
inline constexpr std::uint32_t loWord(std::uintptr_t value) {
    return std::uint32_t(value & 0xFFFF);
}
inline constexpr std::uint32_t hiWord(std::uintptr_t value) {
    return std::uint32_t((value >> 16) & 0xFFFF);
}
// The signed coordinates a mouse message carries.
inline constexpr std::int32_t xOfLParam(LParam value) {
    return std::int16_t(value & 0xFFFF);
}
inline constexpr std::int32_t yOfLParam(LParam value) {
    return std::int16_t((value >> 16) & 0xFFFF);
}

} // namespace platform
