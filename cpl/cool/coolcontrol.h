#pragma once

// The skinnable side of a painted control (button, static, slider, progress, tab control, combo
// box, edit, list view, status bar): what their window procedures answer alike. The control's
// WindowProc hands every message to HandleControlMessage first and handles the rest itself.
//
// Threads: the GUI thread. The mixin lives as long as its window's object.

#include "cpl/cool/coolskinnable.h"

namespace cool {

class CCoolControl : public CCoolSkinnable {
public:
    // `hoverTimerId` 0: the control never becomes hot.
    using CCoolSkinnable::CCoolSkinnable;

protected:
    // The colour messages; WM_PAINT, the face painted through paintBuffered and paint;
    // WM_ERASEBKGND, nothing to erase (the paint covers the client area); and the hover
    // tracking: a mouse move is noted and goes on to the control, the hover timer's tick ends
    // here. True when `message` is answered, `result` its answer.
    bool HandleControlMessage(std::uint32_t message, platform::WParam wParam, platform::LParam lParam,
                              platform::LResult* result);
    // The control's whole face, into the paint pass's bitmap.
    virtual void paint(const CCoolDC& dc, const Rect& client) = 0;
};

} // namespace cool
