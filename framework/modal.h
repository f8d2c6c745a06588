#pragma once

// The modal windows open on the thread, innermost last: the dialogs and sheets the library runs
// modally and the system's common dialogs it opens. A program can end them all as cancelled, as
// it must before it ends while one of them is open.
//
// Threads: each thread has its own list; the calls work on the calling thread's.

#include "framework/window.h"

namespace fw {

// A window the library can run modally and end from outside its loop.
class CModalWindow : public CWindow {
public:
    // Ends the modal loop with `result` once control is back in it; false when it is not running.
    virtual bool EndModal(int result) = 0;
};

// While alive, records a modal window on the thread's list: one of the library's (`window`) or
// a system dialog whose window the library does not know (null).
class ModalScope {
public:
    explicit ModalScope(CWindow* window);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

// Ends every modal window opened after `keep` (all of them when `keep` is not open) as
// cancelled, innermost first; each modal loop returns IDCANCEL once control is back in it. Returns
// how many were ended.
int EndModalWindowsAbove(const CWindow* keep);

} // namespace fw
