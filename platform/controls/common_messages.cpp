#include "platform/controls/common_messages.h"

#include "platform/controls/control_base.h"

namespace platform::controls {

namespace {

constexpr unsigned kErase = 1u << 31; // taken by every control

// What a control must take for its message to be answered here (0: none is answered here).
unsigned takerOf(std::uint32_t message) {
    switch (message) {
    case WM_ERASEBKGND:
        return kErase;
    case WM_SETFONT:
    case WM_GETFONT:
        return kKeepsFont;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return kRedrawsOnFocus;
    case WM_ENABLE:
        return kRedrawsOnEnable;
    case WM_SETTEXT:
        return kRedrawsOnText;
    }
    return 0;
}

} // namespace

CommonMessages::CommonMessages(Hwnd hwnd, unsigned takes) : m_hwnd(hwnd), m_takes(takes | kErase) {}

LResult CommonMessages::answer(std::uint32_t message, WParam wParam, LParam lParam) {
    if (!(m_takes & takerOf(message)))
        return defWindowProc(m_hwnd, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        setFont(wParam);
        if (lParam)
            redraw(m_hwnd);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LResult>(m_font);
    case WM_SETTEXT: {
        LResult done = defWindowProc(m_hwnd, message, wParam, lParam);
        redraw(m_hwnd);
        return done;
    }
    }
    // WM_SETFOCUS, WM_KILLFOCUS, WM_ENABLE: the control shows its state.
    redraw(m_hwnd);
    return 0;
}

} // namespace platform::controls
