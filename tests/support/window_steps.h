#pragma once

// Acting on windows from a test: a step run on the test's thread from a thread timer, so that it
// runs inside whatever modal loop the thread is in by then (a modal dialog's loop returns only
// when the dialog ends); and taking the thread's waiting messages.
//
// Threads: the test's thread, whose windows these act on.

#include "platform/window/types.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace arcus_test {

// Runs `step` once, `ms` milliseconds from now, in the loop the thread is in then.
void later(std::uint32_t ms, std::function<void()> step);
// Dispatches every message waiting for the thread (the messages posted and sent to it); not the
// timers' and paints, which come only when nothing else waits.
void pumpWaiting();
// Dispatches the thread's messages, timers and paints included, until `done` or `timeout`; false
// on timeout.
bool pumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
// Dispatches only the waiting messages in [first, last] (and the messages sent to the thread).
void pumpRange(std::uint32_t first, std::uint32_t last);

} // namespace arcus_test
