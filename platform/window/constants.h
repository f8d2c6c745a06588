#pragma once

// Message numbers and flag values. They keep the numbers callers compare against.

#include "platform/base/winerror.h"
#include "platform/window/types.h"

#include <cstdint>

namespace platform {

// Window messages.
inline constexpr std::uint32_t WM_NULL = 0x0000;
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_ENABLE = 0x000A;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_SHOWWINDOW = 0x0018;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
// In Win32 this arrives before WM_CREATE despite its higher number; message numbers say nothing
// about order.
inline constexpr std::uint32_t WM_NCCREATE = 0x0081;
// The last message a Win32 window receives, after WM_DESTROY.
inline constexpr std::uint32_t WM_NCDESTROY = 0x0082;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_DEADCHAR = 0x0103;
// Each system key message is its plain counterpart plus 4: WM_KEYDOWN 0x0100 gives WM_SYSKEYDOWN
// 0x0104.
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_SYSCHAR = 0x0106;
inline constexpr std::uint32_t WM_SYSDEADCHAR = 0x0107;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
// Button messages run in threes, down, up and double-click, so the right button adds 3 to the left
// one's number and the middle button adds 6.
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
// Win32 sends double-click messages only to windows whose class has CS_DBLCLKS.
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
// Sent by setCapture and releaseCapture to the window losing the mouse; lParam is the new capture
// window, or 0 on a release.
inline constexpr std::uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr std::uint32_t WM_DEVICECHANGE = 0x0219;
// Start of the range for private messages; every message above is below 0x0400.
inline constexpr std::uint32_t WM_USER = 0x0400;

// Hit-test code of WM_SETCURSOR (low word of lParam): the client area.
inline constexpr std::uint32_t HTCLIENT = 1;

// peekMessage options.
inline constexpr std::uint32_t PM_NOREMOVE = 0x0000;
// A bit to test for; PM_NOREMOVE is 0 and shows only as its absence.
inline constexpr std::uint32_t PM_REMOVE = 0x0001;

// Mouse message key flags (wParam).
inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
// These flags combine: the left button held with Shift is 0x0001 | 0x0004 = 0x0005.
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;
inline constexpr std::uint32_t MK_MBUTTON = 0x0010;

// WM_ACTIVATE states (low word of wParam).
inline constexpr std::uint32_t WA_INACTIVE = 0;
inline constexpr std::uint32_t WA_ACTIVE = 1;

// Virtual keys.
inline constexpr std::uint32_t VK_LBUTTON = 0x01;
inline constexpr std::uint32_t VK_RBUTTON = 0x02;
// Not interchangeable with the MK_ flags, though the first two buttons agree: 0x04 here is the
// middle button, but as a key flag it is MK_SHIFT.
inline constexpr std::uint32_t VK_MBUTTON = 0x04;
inline constexpr std::uint32_t VK_BACK = 0x08;
inline constexpr std::uint32_t VK_TAB = 0x09;
inline constexpr std::uint32_t VK_RETURN = 0x0D;
inline constexpr std::uint32_t VK_SHIFT = 0x10;
inline constexpr std::uint32_t VK_CONTROL = 0x11;
// The Alt key.
inline constexpr std::uint32_t VK_MENU = 0x12;
inline constexpr std::uint32_t VK_ESCAPE = 0x1B;
inline constexpr std::uint32_t VK_SPACE = 0x20;
// Page Up; VK_NEXT is Page Down.
inline constexpr std::uint32_t VK_PRIOR = 0x21;
inline constexpr std::uint32_t VK_NEXT = 0x22;
inline constexpr std::uint32_t VK_END = 0x23;
inline constexpr std::uint32_t VK_HOME = 0x24;
inline constexpr std::uint32_t VK_LEFT = 0x25;
inline constexpr std::uint32_t VK_UP = 0x26;
inline constexpr std::uint32_t VK_RIGHT = 0x27;
inline constexpr std::uint32_t VK_DOWN = 0x28;
inline constexpr std::uint32_t VK_DELETE = 0x2E;
inline constexpr std::uint32_t VK_NUMPAD0 = 0x60;
// The digits are contiguous, so digit n is VK_NUMPAD0 + n; 7 is 0x67.
inline constexpr std::uint32_t VK_NUMPAD9 = 0x69;
inline constexpr std::uint32_t VK_MULTIPLY = 0x6A;
inline constexpr std::uint32_t VK_ADD = 0x6B;
// The value 0x6C is skipped, so the operator keys are not one unbroken run.
inline constexpr std::uint32_t VK_SUBTRACT = 0x6D;
inline constexpr std::uint32_t VK_DECIMAL = 0x6E;
inline constexpr std::uint32_t VK_DIVIDE = 0x6F;
inline constexpr std::uint32_t VK_F1 = 0x70;
// Function key n is VK_F1 + n - 1, so F4 is 0x70 + 3 = 0x73.
inline constexpr std::uint32_t VK_F4 = 0x73;
inline constexpr std::uint32_t VK_F8 = 0x77;
inline constexpr std::uint32_t VK_F10 = 0x79;
inline constexpr std::uint32_t VK_OEM_PLUS = 0xBB;
inline constexpr std::uint32_t VK_OEM_COMMA = 0xBC;
inline constexpr std::uint32_t VK_OEM_MINUS = 0xBD;
inline constexpr std::uint32_t VK_OEM_PERIOD = 0xBE;

// Bit 29 of a key message's lParam: Alt was held.
inline constexpr std::uint32_t KF_ALTCONTEXT = 1u << 29;

// Window styles.
inline constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is 0 and cannot be tested with a mask; it is the absence of this bit and WS_CHILD.
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
// Equal to WS_BORDER | WS_DLGFRAME, so a test must compare the whole mask: a window with only
// WS_BORDER also gives a non-zero result.
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_DLGFRAME = 0x00400000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
// Extended styles form a separate word, read with GWL_EXSTYLE; their bits must not be mixed into
// the ordinary style.
inline constexpr std::uint32_t WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;

// Class styles (kept as data).
inline constexpr std::uint32_t CS_VREDRAW = 0x0001;
inline constexpr std::uint32_t CS_HREDRAW = 0x0002;
inline constexpr std::uint32_t CS_DBLCLKS = 0x0008;
inline constexpr std::uint32_t CS_OWNDC = 0x0020;
inline constexpr std::uint32_t CS_CLASSDC = 0x0040;

// showWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNA = 8;
// A window is never minimised or maximised here: restoring it shows and activates it.
inline constexpr int SW_RESTORE = 9;

// setWindowPos flags.
inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
// The NO flags switch parts of the call off, so flags of 0 ask for everything. SWP_NOSIZE |
// SWP_NOMOVE, 0x0003, leaves the rectangle alone.
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;
inline constexpr std::uint32_t SWP_NOZORDER = 0x0004;
inline constexpr std::uint32_t SWP_NOREDRAW = 0x0008;
inline constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;
inline constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
inline constexpr std::uint32_t SWP_HIDEWINDOW = 0x0080;

// getWindowLong / setWindowLong indices.
inline constexpr int GWL_STYLE = -16;
// Negative, because Win32 uses indices from 0 up as byte offsets into a window's extra memory.
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_USERDATA = -21;

// Cursor kinds.
inline constexpr Hcursor IDC_ARROW = 32512;
inline constexpr Hcursor IDC_WAIT = 32514;
// The four resize cursors run from 32642 to 32645; the letters give the compass directions of the
// arrows.
inline constexpr Hcursor IDC_SIZENWSE = 32642;
inline constexpr Hcursor IDC_SIZENESW = 32643;
inline constexpr Hcursor IDC_SIZEWE = 32644;
inline constexpr Hcursor IDC_SIZENS = 32645;

} // namespace platform
