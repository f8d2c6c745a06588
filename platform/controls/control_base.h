#pragma once

// Internal: what every control class of this folder shares. A control keeps its state in a C++
// object owned by the window (window memory offset 0), made at WM_NCCREATE and deleted at
// WM_NCDESTROY; ControlProc<T> is the window procedure that does this and hands every other
// message to T::handle.
//
// Threads: the window's own thread, as every window procedure.

#include "platform/base/copytext.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/objects.h"
#include "platform/window/childwindow.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

#include <string>
#include <string_view>

namespace platform::controls {

// Registers a control class whose windows hold one pointer of window memory.
void registerControlClass(const char* name, WndProc proc, std::uint32_t classStyle = 0);

template <class T> LResult controlProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    auto* self = reinterpret_cast<T*>(getWindowLongPtr(hwnd, 0));
    if (message == WM_NCCREATE) {
        self = new T(hwnd, *reinterpret_cast<const CreateStruct*>(lParam));
        setWindowLongPtr(hwnd, 0, reinterpret_cast<std::intptr_t>(self));
        return defWindowProc(hwnd, message, wParam, lParam);
    }
    if (!self)
        return defWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        setWindowLongPtr(hwnd, 0, 0);
        delete self;
        return 0;
    }
    return self->handle(message, wParam, lParam);
}

// The window's style bits (GWL_STYLE).
std::uint32_t styleOf(Hwnd);
std::string textOf(Hwnd);
Rect clientRectOf(Hwnd);
bool hasFocus(Hwnd);
bool enabled(Hwnd);

// A paint pass of a control: beginPaint, the control's font selected, endPaint at the end. With
// `given`, the DC a WM_PAINT brought in its wParam, the control paints its client area into that DC
// instead (what a skinned control does to have the system's drawing in a bitmap of its own), and
// the window is neither validated nor framed.
class PaintPass {
public:
    PaintPass(Hwnd hwnd, GdiHandle font, WParam given = 0);
    ~PaintPass();
    PaintPass(const PaintPass&) = delete;
    PaintPass& operator=(const PaintPass&) = delete;
    DcHandle dc() const { return m_dc; }
    const Rect& area() const { return m_info.rect; }

private:
    Hwnd m_hwnd;
    bool m_given;
    PaintInfo m_info;
    DcHandle m_dc;
    GdiHandle m_oldFont = nullptr;
};

// The font a control draws with: the one WM_SETFONT gave it, else the system font, as the
// system's controls do (a dialog gives its controls its own font).
GdiHandle fontOr(GdiHandle font);

// Text measures in a font (null: the system font), without a window.
int textWidth(GdiHandle font, std::string_view text);
int lineHeight(GdiHandle font);

// Asks the parent for the control's colours (WM_CTLCOLOR*, wParam the DC, lParam the control) as
// the system's controls do; when the parent answers no brush, the control's own defaults are set:
// text colour, background colour (`background`, a COLOR_* index) and its brush.
GdiHandle controlColors(Hwnd hwnd, DcHandle dc, std::uint32_t message, int background);

// Tells the parent with WM_NOTIFY and a bare header of `code`; the parent's answer comes back.
LResult notifyParentCode(Hwnd hwnd, std::uint32_t code);

// A brush of a system colour (COLOR_*), made once and kept.
GdiHandle sysColorBrush(int index);
ColorRef sysColor(int index);

// The sunken, raised or flat edges of a control's frame, drawn on its window DC.
void paintFrame(Hwnd hwnd);

// Invalidates the whole control, erasing.
void redraw(Hwnd hwnd);

} // namespace platform::controls
