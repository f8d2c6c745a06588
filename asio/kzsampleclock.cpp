/*
 * Turns one coarse timer reading per buffer switch into a frame position and a smoothed time
 * stamp. A reset parks its figures behind a flag; the next stampSwitch adopts them and publishes
 * position 0, and later switches measure the elapsed time, update the mean period, correct the
 * stamp and publish.
 */
#include "asio/kzsampleclock.h"

#include "platform/time/time.h"

#include <algorithm>

namespace {

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;
// The multimedia timer wraps at 2^32 ms; a switch period never comes near half of that.
constexpr int64_t kTimerWrap = (int64_t{1} << 32) * kNanosecondsPerMillisecond;
constexpr auto kRelaxed = std::memory_order_relaxed;

} // namespace

void KzSampleClock::resetClock(int32_t bufferSize, uint32_t rate, int32_t latencyFrames) {
    m_pendingBufferSize.store(bufferSize, kRelaxed);
    m_pendingRate.store(rate, kRelaxed);
    m_pendingLatency.store(latencyFrames, kRelaxed);
    // Stored last with release, so the acquire exchange that sees the flag also sees the three
    // figures.
    m_resetPending.store(true, std::memory_order_release);
}

void KzSampleClock::adoptPendingReset(int64_t now) {
    m_figures.bufferSize = m_pendingBufferSize.load(kRelaxed);
    m_figures.rate = m_pendingRate.load(kRelaxed);
    m_figures.latencyFrames = m_pendingLatency.load(kRelaxed);
    int64_t period = 0;
    m_latencyOffset = 0;
    // 512 frames at 48000 give a period of 10,666,666 ns; the offset is half the latency's
    // duration. Rate 0 leaves both at 0 instead of dividing by it.
    if (m_figures.rate != 0) {
        period = m_figures.bufferSize * kNanosecondsPerSecond / m_figures.rate;
        m_latencyOffset = m_figures.latencyFrames * kNanosecondsPerSecond / m_figures.rate / 2;
    }
    m_history.fill(period);
    m_periodSum = kHistoryLength * period;
    m_historyIndex = 0;
    m_position = 0;
    m_lastReading = now;
    m_timeline = now;
    m_smoothedStamp = now;
}

void KzSampleClock::stampSwitch() {
    int64_t now = static_cast<int64_t>(platform::timeGetTime()) * kNanosecondsPerMillisecond;
    if (m_resetPending.exchange(false, std::memory_order_acquire)) {
        adoptPendingReset(now);
        publish();
        return;
    }
    int64_t elapsed = now - m_lastReading;
    // A fall from 4,294,967,290 ms to 6 ms is a wrap and becomes 12 ms; smaller steps back stay
    // negative.
    if (elapsed < -kTimerWrap / 2)
        elapsed += kTimerWrap;
    m_lastReading = now;
    m_timeline += elapsed;
    recordPeriod(elapsed);

    int64_t meanPeriod = m_periodSum / kHistoryLength;
    int64_t expected = m_smoothedStamp + meanPeriod;
    int64_t error = m_timeline - expected;
    int64_t limit = std::max(kResyncLimitNs, 4 * meanPeriod);
    // With stamp 1000 ms and mean 10 ms, a timeline of 1011 is 1 ms late and gives 1010.0625; 1075
    // exceeds the 50 ms limit and is taken whole.
    m_smoothedStamp = error > limit || error < -limit ? m_timeline : expected + error / kCorrectionDivisor;
    m_position += m_figures.bufferSize;
    publish();
}

void KzSampleClock::recordPeriod(int64_t elapsed) {
    // The slot holds the oldest period, so the sum stays exact without adding up the whole
    // history.
    m_periodSum += elapsed - m_history[m_historyIndex];
    m_history[m_historyIndex] = elapsed;
    if (++m_historyIndex == kHistoryLength)
        m_historyIndex = 0;
}

// The pair is released after the odd count, so a reader that sees any part of it sees the count
// moved on when it looks again.
void KzSampleClock::publish() {
    uint32_t sequence = m_sequence.load(kRelaxed);
    m_sequence.store(sequence + 1, kRelaxed);
    m_reportedPosition.store(m_position, std::memory_order_release);
    m_reportedStamp.store(m_smoothedStamp - m_latencyOffset, std::memory_order_release);
    m_sequence.store(sequence + 2, std::memory_order_release);
}

KzSampleClock::Reading KzSampleClock::read() const {
    for (;;) {
        uint32_t before = m_sequence.load(std::memory_order_acquire);
        Reading reading{m_reportedPosition.load(std::memory_order_acquire),
                        m_reportedStamp.load(std::memory_order_acquire)};
        // An odd count means the pair was being written, a changed one that it was rewritten
        // meanwhile; either way the read starts over.
        if ((before & 1) == 0 && m_sequence.load(kRelaxed) == before)
            return reading;
    }
}
