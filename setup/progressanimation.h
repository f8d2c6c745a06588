#pragma once

// What both dialogs do while their worker runs: the progress bar runs as an animation, not as a
// measure of progress (its position steps through 0..99 and starts again, and stands still while
// the sink is paused), and the thread's messages are handled between the steps. Returns once the
// worker has ended, after handling what it posted last.
//
// Threads: the dialog's thread.

#include "framework/controls.h"
#include "setup/installcontext.h"
#include "setup/installthread.h"

#include <cstdint>

namespace setup {

void animateWhileRunning(const InstallThread& worker, const MessageSink& sink,
                         const fw::CProgressCtrl& progress, std::uint32_t stepMs);

// Gives the button the default push button's style, or takes it away.
void setDefaultButton(const fw::CButton& button, bool isDefault);

} // namespace setup
