#include "sim/kernel/stream_pacer.h"

#include "platform/time/testclock.h"
#include "platform/time/time.h"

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
    while (m_running.load(std::memory_order_relaxed)) {
        platform::sleepMs(m_period);
        uint32_t now = platform::timeGetTime();
        m_carried += now - m_last;
        m_last = now;
        while (m_carried >= m_period && m_running.load(std::memory_order_relaxed)) {
            m_carried -= m_period;
            m_tick(m_period);
        }
    }
}

} // namespace sim
