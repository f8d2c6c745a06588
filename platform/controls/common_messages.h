#pragma once

// Internal: the answers that controls give alike to messages every control gets, so that a
// control's own procedure holds only what is its own. A control keeps one CommonMessages, says at
// construction which of these answers it takes, and hands it every message it did not answer
// itself; what it does not take goes on to defWindowProc.
//
// Threads: the window's own thread, as every window procedure.

#include "platform/gdi/objects.h"
#include "platform/window/types.h"

#include <cstdint>

namespace platform::controls {

// What a control takes of the answers here. WM_ERASEBKGND is answered 1 for every control: each
// paints the whole of itself in WM_PAINT.
enum CommonAnswer : unsigned {
    kKeepsFont = 1u << 0,       // WM_SETFONT keeps the font (redrawn when lParam asks); WM_GETFONT
    kRedrawsOnFocus = 1u << 1,  // WM_SETFOCUS and WM_KILLFOCUS redraw
    kRedrawsOnEnable = 1u << 2, // WM_ENABLE redraws
    kRedrawsOnText = 1u << 3,   // WM_SETTEXT keeps the text as every window does, then redraws
};

class CommonMessages {
public:
    explicit CommonMessages(Hwnd hwnd, unsigned takes = 0);

    LResult answer(std::uint32_t message, WParam wParam, LParam lParam);

    // The font WM_SETFONT gave (null until then). A control that does more at WM_SETFONT answers
    // it itself and keeps the font here.
    GdiHandle font() const { return m_font; }
    void setFont(WParam wParam) { m_font = reinterpret_cast<GdiHandle>(wParam); }

private:
    Hwnd m_hwnd;
    unsigned m_takes;
    GdiHandle m_font = nullptr;
};

} // namespace platform::controls
