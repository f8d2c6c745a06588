#include "sim/kernel/stream_pacer.h"

#include "platform/kernel/threadpriority.h"
#include "platform/time/testclock.h"
#include "platform/time/time.h"

#include <chrono>

namespace sim {

void StreamPacer::start(Tick tick, uint32_t periodMs) {
    stop();
    m_tick = std::move(tick);
    m_period = periodMs ? periodMs : 1;
    m_carried = 0;
    m_last = platform::timeGetTime();
    if (platform::TestClock::isEnabled()) {
        m_listener = platform::TestClock::addListener([this](uint32_t now) { onAdvance(now); });
        return;
    }
    m_running = true;
    m_thread = std::thread([this] { run(); });
}

void StreamPacer::stop() {
    if (m_listener) {
        platform::TestClock::removeListener(m_listener);
        m_listener = 0;
    }
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
}

void StreamPacer::onAdvance(uint32_t now) {
    std::lock_guard lock(m_mutex);
    m_carried += now - m_last;
    m_last = now;
    while (m_carried >= m_period) {
        m_carried -= m_period;
        m_tick(m_period);
    }
}

void StreamPacer::run() {
    // A hardware clock does not stall: the thread asks for the class the driver's worker runs in,
    // and stays at normal priority, quietly, where the system grants none.
    platform::setThreadPriorityTimeCritical();
    // Paced against absolute deadlines, as a bus's frame clock is: a late wake-up delivers the
    // periods it missed at once and does not shift the periods after it.
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(m_period);
    auto deadline = Clock::now();
    while (m_running.load(std::memory_order_relaxed)) {
        deadline += period;
        std::this_thread::sleep_until(deadline);
        m_tick(m_period);
        for (auto now = Clock::now(); now >= deadline + period && m_running.load(std::memory_order_relaxed);)
            deadline += period, m_tick(m_period);
    }
}

} // namespace sim
