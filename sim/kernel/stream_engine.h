#pragma once

// The Linux stand-in's streaming engine: the device of stream_core.h over one StreamExchangeArea,
// behind a lock, with the area's event signalled after each step, the loopback's delay line in
// memory of its own, and a capture of the played output for tests.
//
// Threads: step runs on the pacing thread or a test-clock listener; start, stop and unplug run on
// request threads; glitches on any thread without the lock. One lock guards everything else. The
// area belongs to the library; the engine touches it only between start and stop/unplug.

#include "platform/kzaudio/kzaudio.h"
#include "platform/machine/device_streams.h"
#include "sim/kernel/stream_core.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace sim {

class StreamEngine {
public:
    using Signal = std::function<void(uint32_t eventHandle)>;

    explicit StreamEngine(Signal signal);

    // The latency takes effect from the next start, the signal at once.
    void setLatencyFrames(uint32_t frames);
    void setInputSignal(InputSignal signal);
    // A sine tone on the input from the next step on; a frequency of 0 turns the generator off.
    void setGenerator(double hz, double amplitude);
    void setCapture(bool on);
    std::vector<uint8_t> captured() const;
    // Bytes waiting in the area's rings for the library: recorded input not yet read, output not
    // yet played. 0 while not streaming.
    uint32_t inputBacklog() const;
    uint32_t outputBacklog() const;

    // Nothing starts for a format the core does not stream.
    void start(kzaudio::StreamExchangeArea* area, const StreamFormat& format);
    void stop();
    bool running() const;
    void step(uint32_t ms);
    // The device is gone: device state 1, the event signalled, the area no longer touched.
    void unplug();
    platform::StreamGlitches glitches() const;

private:
    static void tap(void* self, const uint8_t* bytes, uint32_t count);
    void publishGlitches();

    Signal m_signal;
    mutable std::mutex m_mutex;
    StreamCore m_core;
    uint32_t m_latencyFrames = 0;
    bool m_capture = false;
    std::vector<uint8_t> m_delayLine;
    std::vector<uint8_t> m_captured;
    std::atomic<int64_t> m_underruns{0};
    std::atomic<int64_t> m_overruns{0};
};

} // namespace sim
