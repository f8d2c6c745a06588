#pragma once

// Internal: the state a common dialog keeps for its window in DWLP_USER: made at WM_INITDIALOG,
// owned by the dialog, deleted at WM_DESTROY.
//
// Threads: the dialog's thread.

#include "platform/dialog/dialog.h"
#include "platform/window/childwindow.h"

#include <cstdint>

namespace platform::commdlg {

// A new state, kept by the dialog until deleteDialogState.
template <class State> State& newDialogState(Hwnd dialog) {
    auto* state = new State;
    setWindowLongPtr(dialog, DWLP_USER, reinterpret_cast<std::intptr_t>(state));
    return *state;
}

// The dialog's state; null before WM_INITDIALOG and after WM_DESTROY.
template <class State> State* dialogState(Hwnd dialog) {
    return reinterpret_cast<State*>(getWindowLongPtr(dialog, DWLP_USER));
}

template <class State> void deleteDialogState(Hwnd dialog) {
    delete dialogState<State>(dialog);
    setWindowLongPtr(dialog, DWLP_USER, 0);
}

} // namespace platform::commdlg
