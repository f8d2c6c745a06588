/*
 * Keeps a per-thread stack of modal windows, which ModalScope pushes and pops and
 * EndModalWindowsAbove walks from the top.
 */
#include "framework/modal.h"

#include "platform/dialog/dialog.h"
#include "platform/window/input.h"

#include <algorithm>
#include <vector>

namespace fw {

namespace {

std::vector<CWindow*>& openWindows() {
    thread_local std::vector<CWindow*> windows;
    return windows;
}

// The front window of a system dialog: it is the innermost modal window, so the thread's active one.
void endSystemDialog() {
    platform::Hwnd front = platform::getActiveWindow();
    if (front && !CWindow::FromHandle(front))
        platform::endDialog(front, platform::IDCANCEL);
}

} // namespace

ModalScope::ModalScope(CWindow* window) {
    openWindows().push_back(window);
}

ModalScope::~ModalScope() {
    // Removes the last entry, whichever it is, so scopes must end in reverse order.
    openWindows().pop_back();
}

int EndModalWindowsAbove(const CWindow* keep) {
    // A copy, so the walk holds even if the list changes meanwhile.
    const std::vector<CWindow*> open = openWindows();
    auto from = keep ? std::find(open.begin(), open.end(), keep) : open.end();
    // With A, B, C open and `keep` A, C then B are ended and 2 is returned.
    from = from == open.end() ? open.begin() : from + 1;
    int ended = 0;
    for (auto it = open.end(); it != from;) {
        --it;
        if (!*it)
            endSystemDialog();
        else if (auto* dialog = dynamic_cast<CModalWindow*>(*it))
            dialog->EndModal(platform::IDCANCEL);
        ++ended;
    }
    return ended;
}

} // namespace fw
