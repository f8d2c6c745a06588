#pragma once

// KzSampleClock: the sample position and time stamp the host reads with getSamplePosition. Each
// buffer switch is stamped with the multimedia timer; the reported stamp advances by the mean of the
// last 5000 switch periods, which smooths the timer's millisecond steps. Times are nanoseconds.
//
// Threads: resetClock runs on host threads, stampSwitch and advanceClock on the worker thread,
// position and timeStamp on any thread. A reset only records the new figures; the worker takes them
// up at its next stamp, so the history is only ever touched by one thread and a host reading between
// reset and the first switch still sees the previous run's values. No locks, no allocation.

#include <array>
#include <atomic>
#include <cstdint>

class KzSampleClock {
public:
    static constexpr int kHistoryLength = 5000;

    // Takes effect at the next stampSwitch.
    void resetClock(int32_t bufferSize, uint32_t rate, int32_t latencyFrames);
    // Once per buffer switch, before the host is called.
    void stampSwitch();
    // The device reports `milliseconds` passed without a switch.
    void advanceClock(uint32_t milliseconds);

    int64_t position() const { return m_position.load(std::memory_order_relaxed); }
    // The smoothed stamp of the latest switch, less the latency offset.
    int64_t timeStamp() const { return m_reportedStamp.load(std::memory_order_relaxed); }

private:
    struct Figures {
        int32_t bufferSize = 0;
        uint32_t rate = 0;
        int32_t latencyFrames = 0;
    };

    void adoptPendingReset(int64_t now);
    void publish();

    // Written by resetClock, read by the worker once reset pending is seen.
    std::atomic<int32_t> m_pendingBufferSize{0};
    std::atomic<uint32_t> m_pendingRate{0};
    std::atomic<int32_t> m_pendingLatency{0};
    std::atomic<bool> m_resetPending{false};

    // The worker's own.
    Figures m_figures;
    int64_t m_lastStamp = 0;
    int64_t m_smoothedStamp = 0;
    int64_t m_periodSum = 0;
    int64_t m_latencyOffset = 0;
    uint16_t m_historyIndex = 0;
    std::array<int64_t, kHistoryLength> m_history{};

    // Published for the host.
    std::atomic<int64_t> m_position{0};
    std::atomic<int64_t> m_reportedStamp{0};
};
