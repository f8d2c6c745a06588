#pragma once

// Internal: what the two text controls ("Edit" and "RichEdit20A") do alike: the keys they ask the
// dialog for, the focus they tell their parent of, the answer to EM_GETSEL, EM_SETREADONLY's
// style, and a selection dragged with the mouse.
//
// Threads: the control's window thread.

#include "platform/window/types.h"

#include <cstdint>

namespace platform::controls {

// WM_GETDLGCODE: characters, arrows and the selection on focus; every key when multi-line.
LResult textDialogCode(Hwnd);

// EM_GETSEL: the selection's start and end, written where wParam and lParam point (when they do)
// and packed into the answer's low and high words.
LResult answerGetSel(std::uint32_t from, std::uint32_t to, WParam wParam, LParam lParam);

// WM_SETFOCUS / WM_KILLFOCUS: the field redrawn, then the parent told (EN_SETFOCUS, EN_KILLFOCUS).
void focusChanged(Hwnd, std::uint32_t message);

// EM_SETREADONLY's change of the ES_READONLY style.
void setReadOnlyStyle(Hwnd, bool readOnly);

// A selection dragged with the mouse: from the press, which takes the mouse capture, to the
// release, which gives it back.
class SelectionDrag {
public:
    void begin(Hwnd hwnd);
    bool active() const { return m_active; }
    void end();
    // The capture was taken away: the drag is over without a release.
    void lost() { m_active = false; }

private:
    bool m_active = false;
};

} // namespace platform::controls
