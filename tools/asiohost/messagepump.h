#pragma once

// The host's main-thread window and message pump. The driver's hidden device window lives on the
// thread that called init, so that thread must dispatch messages for device changes to arrive.
//
// Threads: the program's main thread only.

#include "platform/window/types.h"

#include <cstdint>

namespace asiohost {

// A hidden top-level window for the driver's dialogs to hang from; 0 when none could be made.
platform::Hwnd hostWindow();
void destroyHostWindow();

// Peeks and dispatches this thread's messages until `milliseconds` of real time have passed.
void pumpMessagesFor(uint32_t milliseconds);

} // namespace asiohost
