#include "asio/kzsampleclock.h"

#include "platform/time/time.h"

namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;
// The multimedia timer wraps at 2^32 ms; a switch period never comes near half of that.
constexpr int64_t kTimerWrap = (int64_t{1} << 32) * kNanosecondsPerMillisecond;

} // namespace

void KzSampleClock::resetClock(int32_t bufferSize, uint32_t rate, int32_t latencyFrames) {
    m_pendingBufferSize.store(bufferSize, std::memory_order_relaxed);
    m_pendingRate.store(rate, std::memory_order_relaxed);
    m_pendingLatency.store(latencyFrames, std::memory_order_relaxed);
    m_resetPending.store(true, std::memory_order_release);
}

void KzSampleClock::adoptPendingReset(int64_t now) {
    m_figures.bufferSize = m_pendingBufferSize.load(std::memory_order_relaxed);
    m_figures.rate = m_pendingRate.load(std::memory_order_relaxed);
    m_figures.latencyFrames = m_pendingLatency.load(std::memory_order_relaxed);
    int64_t period = 0;
    m_latencyOffset = 0;
    if (m_figures.rate != 0) {
        period = m_figures.bufferSize * kNanosecondsPerSecond / m_figures.rate;
        m_latencyOffset = m_figures.latencyFrames * kNanosecondsPerSecond / m_figures.rate / 2;
    }
    m_history.fill(period);
    m_periodSum = kHistoryLength * period;
    m_historyIndex = 0;
    m_position.store(0, std::memory_order_relaxed);
    m_lastStamp = now;
    m_smoothedStamp = now;
}

void KzSampleClock::stampSwitch() {
    int64_t now = static_cast<int64_t>(platform::timeGetTime()) * kNanosecondsPerMillisecond;
    if (m_resetPending.exchange(false, std::memory_order_acquire)) {
        adoptPendingReset(now);
        publish();
        return;
    }
    m_position.store(position() + m_figures.bufferSize, std::memory_order_relaxed);
    int64_t elapsed = now - m_lastStamp;
    if (elapsed < -kTimerWrap / 2)
        elapsed += kTimerWrap;
    m_periodSum += elapsed - m_history[m_historyIndex];
    m_history[m_historyIndex] = elapsed;
    m_smoothedStamp += m_periodSum / kHistoryLength;
    if (++m_historyIndex == kHistoryLength)
        m_historyIndex = 0;
    m_lastStamp = now;
    publish();
}

void KzSampleClock::advanceClock(uint32_t milliseconds) {
    // A pending reset replaces both stamps at the next switch anyway.
    if (m_resetPending.load(std::memory_order_acquire) || m_figures.bufferSize <= 0)
        return;
    int64_t meanPeriod = m_periodSum / kHistoryLength;
    int64_t step = static_cast<int64_t>(milliseconds) * m_figures.rate * meanPeriod /
                   (static_cast<int64_t>(m_figures.bufferSize) * 1000);
    m_smoothedStamp += step;
    m_lastStamp += step;
    publish();
}

void KzSampleClock::publish() {
    m_reportedStamp.store(m_smoothedStamp - m_latencyOffset, std::memory_order_relaxed);
}
