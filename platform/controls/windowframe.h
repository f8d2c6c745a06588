#pragma once

// The frame and caption of a top-level window as the classic scheme draws them. The window core
// keeps pixels for client areas only (platform/gdi/window_surface.h), and a window on a display
// gets its frame from the display; a picture of the whole window (screenshotWholeWindow) has them
// drawn here: the frame's raised edge, the caption bar in the active or inactive caption's colours
// shading into their gradient colours, the title in bold, and the caption buttons the style
// offers (close with a system menu; minimise and maximise together when either is asked for, the
// one not asked for greyed).
//
// Threads: the window's thread.

#include "platform/gdi/dc.h"
#include "platform/window/types.h"

namespace platform {

// Paints the window's frame and caption into `dc`, whose origin is the window's outer corner.
void paintWindowFrame(DcHandle dc, Hwnd window);

} // namespace platform
