#pragma once

// Window classes and windows.
//
// Threads: classes are process-wide and may be registered from any thread. A window belongs to the
// thread that created it: only that thread destroys it, and its window procedure runs only on that
// thread. Queries (isWindow, text, rectangles, user data) work from any thread. A handle of a
// destroyed window is never reused; every function given one fails cleanly.

#include "platform/window/constants.h"
#include "platform/window/types.h"

#include <cstdint>
#include <string>

namespace platform {

struct WindowClass {
    std::string name; // compared without regard to letter case
    WndProc proc = nullptr;
    std::uint32_t style = 0; // CS_* kept as data
    Hcursor cursor = 0;
    int windowExtra = 0; // bytes of window memory (getWindowLong from index 0), zeroed at creation
};

// The lParam of WM_NCCREATE and WM_CREATE points to this while the window procedure runs.
struct CreateStruct {
    void* createParams = nullptr;
    Hwnd parent = 0;
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    const char* title = "";
    const char* className = "";
    std::uintptr_t menu = 0; // the control id of a child window
};

// A class number (non-zero), or 0 with lastError() = ERROR_CLASS_ALREADY_EXISTS when the name is
// taken, ERROR_INVALID_PARAMETER without name or procedure.
std::uint16_t registerClass(const WindowClass&);
// Fails with ERROR_CLASS_DOES_NOT_EXIST or, while windows of the class exist, ERROR_CLASS_HAS_WINDOWS.
bool unregisterClass(const std::string& name);

// Creates a window on the calling thread. With WS_CHILD `parent` is the parent; otherwise the window
// is top-level and `parent` names its owner (its top-level ancestor is taken). Positions are in the
// parent's client coordinates for child windows and in screen coordinates otherwise. WM_NCCREATE
// (0 refuses) and WM_CREATE (-1 refuses) are sent with a CreateStruct. WS_VISIBLE shows the window.
// 0 on failure.
Hwnd createWindowEx(std::uint32_t exStyle, const std::string& className, const std::string& title,
                    std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, Hwnd parent, void* createParams = nullptr);
// As above; `menu` is the control id of a child window (GWLP_ID, childwindow.h).
Hwnd createWindowEx(std::uint32_t exStyle, const std::string& className, const std::string& title,
                    std::uint32_t style, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, Hwnd parent, std::uintptr_t menu, void* createParams);
// Destroys the window, the windows it owns and its children: WM_DESTROY goes to a window before its
// children, WM_NCDESTROY after them. Only the creating thread may destroy a window.
bool destroyWindow(Hwnd);
bool isWindow(Hwnd);

// Sends WM_SETTEXT; defWindowProc stores the text.
bool setWindowText(Hwnd, const std::string& text);
// Copies at most size - 1 characters and a NUL; returns the number copied (0 for a bad window). A
// window of the calling thread is asked (WM_GETTEXT, WM_GETTEXTLENGTH), so that a control that
// keeps its text its own way answers; another thread's window gives the text it holds.
int getWindowText(Hwnd, char* buffer, int size);
int getWindowTextLength(Hwnd);

// GWL_USERDATA, GWL_STYLE, GWL_EXSTYLE, the GWLP_* indices of childwindow.h and window memory
// offsets from 0. setWindowLong returns the previous value. A bad window or index returns 0 with the
// error set.
std::intptr_t getWindowLong(Hwnd, int index);
std::intptr_t setWindowLong(Hwnd, int index, std::intptr_t value);

// The window rectangle in screen coordinates; the client rectangle as (0, 0, width, height).
bool getWindowRect(Hwnd, Rect*);
bool getClientRect(Hwnd, Rect*);
// Grows a client rectangle to the window rectangle a window of that style would need.
void adjustWindowRect(Rect*, std::uint32_t style);
// insertAfter orders a child among its siblings (HWND_TOP, HWND_BOTTOM or the sibling it goes
// below) unless SWP_NOZORDER; top-level windows keep no stacking order.
bool setWindowPos(Hwnd, Hwnd insertAfter, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::uint32_t flags);
bool moveWindow(Hwnd, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool repaint);
bool clientToScreen(Hwnd, Point*);
bool screenToClient(Hwnd, Point*);

// Returns whether the window was visible before. Showing a top-level window from its own thread
// (other than SW_SHOWNA / SW_SHOWNOACTIVATE) activates it; hiding the active window activates its
// owner. Showing invalidates the client area.
bool showWindow(Hwnd, int command);
// Visible when it and all its ancestors are shown.
bool isWindowVisible(Hwnd);
// Returns whether the window was disabled before; sends WM_ENABLE when the state changes.
bool enableWindow(Hwnd, bool enable);
bool isWindowEnabled(Hwnd);

// The parent of a child window, the owner of a top-level one, 0 for none.
Hwnd getParent(Hwnd);
Hwnd getOwner(Hwnd);
bool isChild(Hwnd parent, Hwnd window);

// An icon of the program's own resources (instance 0: the program's module) by its number, for
// WM_SETICON and the notification area; 0 when there is none. In this system an icon is known by
// its resource number.
std::uintptr_t loadIcon(std::uintptr_t instance, std::uintptr_t id);

// A small number naming the thread: the thread a window belongs to, or the calling thread.
std::uint32_t getWindowThreadId(Hwnd);
std::uint32_t currentThreadId();

} // namespace platform
