/*
 * Small helpers that keep no state but the drag flag: the selection's ends, the style bit and the
 * focus are passed in by the control.
 */
#include "platform/controls/textfield.h"

#include "platform/controls/control_base.h"
#include "platform/controls/edit.h"
#include "platform/dialog/dialogcodes.h"
#include "platform/window/input.h"

namespace platform::controls {

LResult textDialogCode(Hwnd hwnd) {
    LResult code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    return (styleOf(hwnd) & ES_MULTILINE) ? code | DLGC_WANTALLKEYS : code;
}

LResult answerGetSel(std::uint32_t from, std::uint32_t to, WParam wParam, LParam lParam) {
    if (wParam)
        *reinterpret_cast<std::uint32_t*>(wParam) = from;
    if (lParam)
        *reinterpret_cast<std::uint32_t*>(lParam) = to;
    // A selection from 3 to 7 packs to 0x00070003. Positions above 65535 lose their upper bits
    // here; the two pointers receive them whole.
    return static_cast<LResult>((from & 0xFFFF) | (to & 0xFFFF) << 16);
}

void focusChanged(Hwnd hwnd, std::uint32_t message) {
    redraw(hwnd);
    notifyParentCommand(hwnd, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
}

void setReadOnlyStyle(Hwnd hwnd, bool readOnly) {
    std::uint32_t style = styleOf(hwnd);
    setWindowLong(hwnd, GWL_STYLE, readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY));
}

void SelectionDrag::begin(Hwnd hwnd) {
    m_active = true;
    setCapture(hwnd);
}

void SelectionDrag::end() {
    // Without a drag under way, a capture taken for something else is left alone.
    if (!m_active)
        return;
    // Cleared first, because releasing the capture sends WM_CAPTURECHANGED and its handler should
    // find the drag over.
    m_active = false;
    releaseCapture();
}

} // namespace platform::controls
