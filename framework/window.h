#pragma once

// CWindow: a window of the platform as a C++ object. An object is tied to a window in one of two
// ways: it subclasses a window that exists (a control of a dialog template, a window the system
// made), or it makes one (Create). Either way every message of the window then passes through
// WindowProc, whose default hands the message to virtual handlers and what they leave to Default,
// the procedure the window had before (the system's control, the dialog manager).
//
// A parent's object hears what its controls tell it (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*,
// WM_HSCROLL/WM_VSCROLL, WM_DRAWITEM) only after the control's own object had its say in
// OnChildNotify, so a control class can answer for itself (its colours, a notification it
// decides).
//
// Ownership: an object does not own the window it subclassed; one it made it destroys with
// itself. When the window goes first, the object is only detached (PostNcDestroy follows).
// Threads: a window and its object belong to the thread that made the window; PostCall and the
// queries that only read (GetSafeHwnd, IsWindow) may be used from any thread.

#include "platform/gdi/dc.h"
#include "platform/gdi/objects.h"
#include "platform/window/childwindow.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace fw {

using platform::Hwnd;
using platform::LParam;
using platform::LResult;
using platform::Point;
using platform::Rect;
using platform::WParam;

class CWindow {
public:
    CWindow();
    virtual ~CWindow();
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;

    Hwnd GetSafeHwnd() const { return m_hWnd; }
    bool IsWindow() const;
    // The object subclassing or made with the window, null for a window without one.
    static CWindow* FromHandle(Hwnd window);

    // Routes the window's messages through this object; false when the window has an object already.
    bool SubclassWindow(Hwnd window);
    bool SubclassDlgItem(int id, const CWindow& parent);
    // Gives the window its procedure back; returns the window.
    Hwnd UnsubclassWindow();

    // A window of class `className` (a system class, or null for the library's own plain class),
    // made on this thread and subclassed at once. `rect` is in the parent's client coordinates.
    bool Create(std::uint32_t exStyle, const char* className, const std::string& title, std::uint32_t style,
                const Rect& rect, Hwnd parent, int id = 0);
    bool DestroyWindow();

    LResult SendMessage(std::uint32_t message, WParam wParam = 0, LParam lParam = 0) const;
    bool PostMessage(std::uint32_t message, WParam wParam = 0, LParam lParam = 0) const;
    // Runs `call` on the window's thread the next time it takes its messages (from any thread). Calls
    // still waiting when the window goes are dropped.
    void PostCall(std::function<void()> call);

    void SetWindowText(const std::string& text) const;
    std::string GetWindowText() const;
    bool ShowWindow(int command) const;
    bool IsWindowVisible() const;
    bool EnableWindow(bool enable) const;
    bool IsWindowEnabled() const;
    Hwnd GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    Hwnd GetParent() const;
    Rect GetClientRect() const;
    // In screen coordinates.
    Rect GetWindowRect() const;
    // The window's rectangle in its parent's client coordinates (screen coordinates for top-level
    // windows).
    Rect GetRectInParent() const;
    void MoveWindow(const Rect& rect, bool repaint = true) const;
    void SetWindowPos(Hwnd insertAfter, int x, int y, int width, int height, std::uint32_t flags) const;
    void Invalidate(bool erase = true) const;
    Hwnd SetFocus() const;
    std::uintptr_t SetTimer(std::uintptr_t id, std::uint32_t periodMs) const;
    bool KillTimer(std::uintptr_t id) const;
    std::uint32_t GetStyle() const;
    std::uint32_t GetExStyle() const;
    void ModifyStyle(std::uint32_t remove, std::uint32_t add) const;
    void SetFont(platform::GdiHandle font, bool redraw = true) const;
    platform::GdiHandle GetFont() const;
    void ScreenToClient(Point& point) const;
    // Centres the window over its owner, or over the screen without one.
    void CenterWindow() const;
    // The window's big or small icon (platform::loadIcon); returns the one it had.
    std::uintptr_t SetIcon(std::uintptr_t icon, bool big) const;

    // What WindowProc runs when a handler lets the message go (the procedure the window had).
    LResult DefWindowProc(std::uint32_t message, WParam wParam, LParam lParam);

    Hwnd m_hWnd = 0;

protected:
    // Every message of the window. The default calls the handlers below and Default.
    virtual LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam);
    // The message being handled, given to the procedure the window had.
    LResult Default();

    // Handlers: each returns whether it handled the message (false: Default runs), except where a
    // result is asked for.
    virtual bool OnCommand(WParam wParam, LParam lParam);
    virtual bool OnNotify(WParam wParam, LParam lParam, LResult* result);
    // A message this window's control sent about itself (lParam the control, or the NMHDR of a
    // WM_NOTIFY), offered to the control's own object first: true takes it, with `result` the answer.
    virtual bool OnChildNotify(std::uint32_t message, WParam wParam, LParam lParam, LResult* result);
    virtual bool OnTimer(std::uintptr_t id);
    virtual bool OnPaint();
    virtual bool OnEraseBkgnd(platform::DcHandle dc, LResult* result);
    virtual void OnSize(std::uint32_t kind, int width, int height);
    virtual void OnShowWindow(bool show);
    virtual bool OnSysCommand(WParam command, LParam lParam);
    virtual bool OnClose();
    virtual void OnDestroy();
    virtual bool OnDeviceChange(WParam event, LParam data, LResult* result);
    // After the window is gone and the object is detached; an object that deletes itself does it here.
    virtual void PostNcDestroy() {}

private:
    friend LResult PLATFORM_CALLBACK routeMessage(Hwnd, std::uint32_t, WParam, LParam);
    friend class CDialog;
    struct Message {
        std::uint32_t message = 0;
        WParam wParam = 0;
        LParam lParam = 0;
    };
    // Ties the object to the window (the handle map) without routing its messages yet.
    bool attach(Hwnd window);
    LResult route(std::uint32_t message, WParam wParam, LParam lParam);
    LResult reflect(std::uint32_t message, WParam wParam, LParam lParam, bool* handled);
    void runCalls();
    void detachAfterDestroy();

    platform::WndProc m_previous = nullptr;
    bool m_madeHere = false;
    Message m_current;
    std::mutex m_callsMutex;
    std::deque<std::function<void()>> m_calls;
};

// The message that carries PostCall's calls; programs leave it alone.
constexpr std::uint32_t kPostedCallMessage = platform::WM_APP + 0x3FF0;

} // namespace fw
