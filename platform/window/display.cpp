/*
 * Keeps the installed display in an atomic pointer, so threads can read or swap it without a lock.
 */
#include "platform/window/display.h"

#include <atomic>

namespace platform::windowing {

namespace {

std::atomic<Display*> g_display{nullptr};

} // namespace

Display* setDisplay(Display* display) {
    return g_display.exchange(display);
}

Display* display() {
    return g_display.load();
}

} // namespace platform::windowing
