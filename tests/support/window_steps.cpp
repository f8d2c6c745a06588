/*
 * Runs test steps from thread timers and dispatches the calling thread's messages. A step stored
 * by later runs only when some loop on that thread, a pump here or a modal one, dispatches its
 * timer message.
 */
#include "tests/support/window_steps.h"

#include "platform/window/message.h"

#include <map>

namespace arcus_test {

namespace {

thread_local std::map<std::uintptr_t, std::function<void()>> t_steps;

void PLATFORM_CALLBACK runStep(platform::Hwnd, std::uint32_t, std::uintptr_t id, std::uint32_t) {
    // Thread timers repeat, so killing it first keeps the step to one run even if the step enters
    // a modal loop.
    platform::killTimer(0, id);
    auto it = t_steps.find(id);
    if (it == t_steps.end())
        return;
    // Moved out and erased before the call, so the step may itself call later, even if its timer
    // id is reused.
    std::function<void()> step = std::move(it->second);
    t_steps.erase(it);
    step();
}

void dispatch(const platform::Msg& msg) {
    platform::translateMessage(msg);
    platform::dispatchMessage(msg);
}

} // namespace

void later(std::uint32_t ms, std::function<void()> step) {
    std::uintptr_t id = platform::setTimer(0, 0, ms, &runStep);
    t_steps[id] = std::move(step);
}

void pumpWaiting() {
    platform::Msg msg;
    while (platform::peekMessage(&msg, 0, 0, 0, platform::PM_REMOVE)) {
        // Timers and paints come once the queue is empty, so the first one is dispatched and ends
        // the pump; a repeating timer cannot hold it here.
        if (msg.message == platform::WM_TIMER || msg.message == platform::WM_PAINT) {
            dispatch(msg);
            return;
        }
        dispatch(msg);
    }
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    platform::Msg msg;
    // The condition is tested before the deadline, so one met late still returns true.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (platform::peekMessage(&msg, 0, 0, 0, platform::PM_REMOVE))
            dispatch(msg);
        else
            platform::waitMessage();
    }
    return true;
}

void pumpRange(std::uint32_t first, std::uint32_t last) {
    platform::Msg msg;
    while (platform::peekMessage(&msg, 0, first, last, platform::PM_REMOVE))
        dispatch(msg);
}

} // namespace arcus_test
