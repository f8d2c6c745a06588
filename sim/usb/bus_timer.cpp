#include "sim/usb/bus_timer.h"

#include "platform/time/testclock.h"
#include "platform/time/time.h"
#include "platform/wdm/irql.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

namespace {

// Deadlines compare across the clock's wrap.
bool reached(uint32_t now, uint32_t deadline) {
    return int32_t(now - deadline) >= 0;
}

} // namespace

struct BusTimer::State {
    struct Entry {
        uint32_t deadline;
        Work work;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> entries;
    std::thread thread;

    // The entries whose time has come, taken out of the list.
    std::vector<Work> takeDue(uint32_t now) {
        std::vector<Work> due;
        std::lock_guard lock(mutex);
        for (auto it = entries.begin(); it != entries.end();) {
            if (reached(now, it->deadline)) {
                due.push_back(std::move(it->work));
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
        return due;
    }

    static void run(std::vector<Work> due) {
        platform::wdm::DispatchLevelScope atDispatch;
        for (auto& work : due)
            work();
    }

    // Real time: sleeps until the earliest deadline. While the test clock is on, the clock's
    // listener does the work, and this thread only looks again now and then.
    void loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            if (entries.empty()) {
                changed.wait(lock);
                continue;
            }
            uint32_t now = platform::timeGetTime();
            uint32_t wait = 20;
            if (!platform::TestClock::isEnabled()) {
                uint32_t earliest = entries.front().deadline;
                for (auto& e : entries)
                    if (int32_t(e.deadline - earliest) < 0)
                        earliest = e.deadline;
                if (reached(now, earliest)) {
                    lock.unlock();
                    run(takeDue(now));
                    lock.lock();
                    continue;
                }
                wait = earliest - now;
            }
            changed.wait_for(lock, std::chrono::milliseconds(wait));
        }
    }
};

BusTimer& BusTimer::instance() {
    static BusTimer* timer = new BusTimer; // never destroyed: completions may be due during exit
    return *timer;
}

BusTimer::BusTimer() : m_state(new State) {
    State* state = m_state;
    platform::TestClock::addListener([state](uint32_t now) { State::run(state->takeDue(now)); });
}

void BusTimer::at(uint32_t deadlineMs, Work work) {
    if (reached(platform::timeGetTime(), deadlineMs)) {
        State::run({std::move(work)});
        return;
    }
    {
        std::lock_guard lock(m_state->mutex);
        m_state->entries.push_back({deadlineMs, std::move(work)});
        if (!m_state->thread.joinable())
            m_state->thread = std::thread([state = m_state] { state->loop(); });
    }
    m_state->changed.notify_all();
}

} // namespace sim
