#pragma once

// Internal: groups of sibling controls. A group starts at a control with WS_GROUP (or at the first
// sibling) and runs up to the next control with WS_GROUP, in z-order.
// Threads: the windows' thread.

#include "platform/window/types.h"

#include <vector>

namespace platform::controls {

// The siblings in the same group as `control`, in z-order, itself included.
std::vector<Hwnd> groupOf(Hwnd control);
// Unchecks every other automatic radio button of the group (a click on one checks it).
void uncheckOtherRadios(Hwnd control);

} // namespace platform::controls
