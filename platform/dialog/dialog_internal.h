#pragma once

// Internal: what the dialog manager keeps per dialog, beside the DlgProc in window memory.
// Threads: the dialog's thread.

#include "platform/dialog/dialog.h"
#include "platform/gdi/objects.h"

namespace platform::dialogs {

struct DialogInfo {
    GdiHandle font = nullptr;
    bool ownsFont = false;
    int baseX = 6; // the font's base units
    int baseY = 13;
    int defaultId = IDOK; // DM_SETDEFID; IDOK until a template says otherwise
    Hwnd savedFocus = 0;  // the control that had the focus when the dialog was last left
    bool ended = false;
    std::intptr_t result = 0;
};

// The dialog's own record; null for a window that is not a dialog of ours.
DialogInfo* infoOf(Hwnd dialog);
// Registers the dialog class with the process (once).
void registerDialogClass();
// Moves the focus to `control` as the dialog manager does: the default push button follows it,
// and an edit's text is selected.
void focusControl(Hwnd dialog, Hwnd control);
// Runs a made dialog modally: the owner disabled, the dialog shown, messages taken until
// endDialog; the dialog is destroyed and its result returned.
// `preTranslate`, when given, sees each message first and may take it (true).
std::intptr_t runModal(Hwnd dialog, Hwnd owner, bool (*preTranslate)(Hwnd dialog, const Msg&) = nullptr);
// The control's WM_GETDLGCODE answer.
LResult dialogCodeOf(Hwnd control, const Msg* msg = nullptr);

} // namespace platform::dialogs
