#pragma once

// Internal: a real display showing the top-level windows. The window core tells it what changed and
// lets it deliver its input whenever a thread takes messages; with none installed (headless) nothing
// of this runs.
//
// Threads: the notifications come on any thread with no window-core lock held; pump and
// needsPolling on the thread taking messages. The display posts input like the injection functions
// and must not call window procedures from pump.

#include "platform/window/types.h"

namespace platform::windowing {

class Display {
public:
    virtual ~Display() = default;
    // Shown, hidden, moved, resized, renamed or gone: the display looks at the window again.
    virtual void windowChanged(Hwnd) = 0;
    // The window (or one of its children) has new pixels.
    virtual void windowPainted(Hwnd) = 0;
    // Turns the display's pending events into input messages; called as the thread takes messages.
    virtual void pump() = 0;
    // Whether the calling thread has windows on the display, so that waiting must wake to pump.
    virtual bool needsPolling() = 0;
};

// Installs the display (not owned; it lives as long as the process) and returns the previous one.
Display* setDisplay(Display*);
Display* display();

inline void displayWindowChanged(Hwnd hwnd) {
    if (Display* d = display())
        d->windowChanged(hwnd);
}

} // namespace platform::windowing
