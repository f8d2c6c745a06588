#pragma once

// KzSampleClock: the sample position and time stamp the host reads with getSamplePosition. Each
// buffer switch is stamped with the multimedia timer. The reported stamp follows the timer from the
// first switch after a reset: each switch it moves on by the mean of the last 5000 measured switch
// periods and then a sixteenth of the way towards the switch's own timer reading, which smooths the
// timer's millisecond steps without drifting away from real time. A switch further off than the
// resynchronisation limit (the worker stalled, or the timer jumped) takes the timer reading as it is.
// Times are nanoseconds.
//
// Threads: resetClock runs on host threads, stampSwitch on the worker thread, read on any thread. A
// reset only records the new figures; the worker takes them up at its next stamp, so the history is
// only ever touched by one thread and a host reading between reset and the first switch still sees
// the previous run's values. Position and stamp are published together (a sequence count around
// them), so a reader always gets the pair of one switch; the worker never waits for a reader. No
// locks, no allocation.

#include <array>
#include <atomic>
#include <cstdint>

class KzSampleClock {
public:
    static constexpr int kHistoryLength = 5000;
    // The stamp moves this fraction (1/n) of the way towards each switch's timer reading.
    static constexpr int64_t kCorrectionDivisor = 16;
    // A switch this far from where the stamp expected it, or four mean periods if that is more,
    // restarts the stamp from the timer.
    static constexpr int64_t kResyncLimitNs = 50'000'000;

    struct Reading {
        int64_t position = 0;  // frames switched since the reset
        int64_t timeStamp = 0; // the switch's smoothed stamp less the latency offset
    };

    // Takes effect at the next stampSwitch.
    void resetClock(int32_t bufferSize, uint32_t rate, int32_t latencyFrames);
    // Once per buffer switch, before the host is called.
    void stampSwitch();

    // The latest switch's position and stamp, always of the same switch.
    Reading read() const;

private:
    struct Figures {
        int32_t bufferSize = 0;
        uint32_t rate = 0;
        int32_t latencyFrames = 0;
    };

    void adoptPendingReset(int64_t now);
    void recordPeriod(int64_t elapsed);
    void publish();

    // Written by resetClock, read by the worker once reset pending is seen.
    std::atomic<int32_t> m_pendingBufferSize{0};
    std::atomic<uint32_t> m_pendingRate{0};
    std::atomic<int32_t> m_pendingLatency{0};
    std::atomic<bool> m_resetPending{false};

    // The worker's own.
    Figures m_figures;
    int64_t m_position = 0;
    int64_t m_lastReading = 0;   // the timer at the latest switch, as read
    int64_t m_timeline = 0;      // the same, counted on from the reset without wrapping
    int64_t m_smoothedStamp = 0; // on the same line
    int64_t m_periodSum = 0;
    int64_t m_latencyOffset = 0;
    uint16_t m_historyIndex = 0;
    std::array<int64_t, kHistoryLength> m_history{};

    // Published for the host: odd while the worker writes the pair.
    std::atomic<uint32_t> m_sequence{0};
    std::atomic<int64_t> m_reportedPosition{0};
    std::atomic<int64_t> m_reportedStamp{0};
};
