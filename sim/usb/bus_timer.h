#pragma once

// The bus's timer: runs work when a time on the machine's millisecond clock (timeGetTime) has
// come, at DISPATCH_LEVEL, as the host controller's deferred completions do. While the test clock
// is enabled the work runs on the advancing thread, inside TestClock::advance, so a test that
// moves the clock past a deadline finds the work done when advance returns; otherwise a thread
// of the timer runs it in real time.
//
// Threads: at may be called from any thread. Work runs on the timer's thread or the test clock's
// advancing thread and must not advance the test clock.

#include <cstdint>
#include <functional>

namespace sim {

class BusTimer {
public:
    using Work = std::function<void()>;

    // The process's one timer; never destroyed.
    static BusTimer& instance();

    // Runs `work` once timeGetTime has reached `deadlineMs` (at once when it has already).
    void at(uint32_t deadlineMs, Work work);

private:
    BusTimer();
    struct State;
    State* m_state;
};

} // namespace sim
