/*
 * Keeps timers as entries in the calling thread's queue, where a window and an id together name
 * one. Setting a window timer first checks ownership under State::mutex and lets go of it before
 * taking the queue mutex to add or replace the entry. Killing one searches the calling thread's
 * queue only.
 */
#include "platform/base/lasterror.h"
#include "platform/window/message.h"
#include "platform/window/state.h"

#include <algorithm>

namespace platform {

using namespace windowing;

namespace {

// Shorter periods are raised to this, so a period of 0 becomes 10 ms.
constexpr std::uint32_t kMinimumPeriodMs = 10;

} // namespace

namespace windowing {

// The callback is compared too, so once a timer is set again with another callback, a WM_TIMER
// carrying the old one no longer matches.
bool timerIsLive(ThreadQueue& queue, Hwnd hwnd, std::uintptr_t id, TimerProc proc) {
    std::lock_guard lock(queue.mutex);
    return std::any_of(queue.timers.begin(), queue.timers.end(), [&](const Timer& timer) {
        return timer.hwnd == hwnd && timer.id == id && timer.proc == proc;
    });
}

} // namespace windowing

std::uintptr_t setTimer(Hwnd hwnd, std::uintptr_t id, std::uint32_t periodMs, TimerProc proc) {
    auto queue = currentQueue();
    std::uintptr_t freshId = 0;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        if (hwnd) {
            if (!findOwnLocked(hwnd, *queue, ERROR_ACCESS_DENIED))
                return 0;
            if (id == 0) {
                setLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
        } else {
            // Without a window the caller's id only selects an existing thread timer to replace;
            // otherwise this number names the new one.
            freshId = s.nextTimerId++;
        }
    }
    Timer timer{hwnd, hwnd ? id : freshId, std::max(periodMs, kMinimumPeriodMs), proc, {}};
    timer.due = Clock::now() + std::chrono::milliseconds(timer.periodMs);
    std::lock_guard lock(queue->mutex);
    // Setting an existing timer again restarts it with the new period and callback.
    auto existing = std::find_if(queue->timers.begin(), queue->timers.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && id != 0; });
    if (existing != queue->timers.end()) {
        // For a thread timer the entry was built with freshId; the id the caller already holds
        // must survive the restart.
        timer.id = existing->id;
        *existing = timer;
    } else {
        queue->timers.push_back(timer);
    }
    queue->signalLocked();
    return timer.id;
}

bool killTimer(Hwnd hwnd, std::uintptr_t id) {
    auto queue = currentQueue();
    std::lock_guard lock(queue->mutex);
    auto removed = std::erase_if(queue->timers,
                                 [&](const Timer& timer) { return timer.hwnd == hwnd && timer.id == id; });
    if (removed == 0) {
        setLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

} // namespace platform
