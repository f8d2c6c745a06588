#pragma once

// Drives a streaming engine every transfer length: from a real-time thread (the scheduling class
// of the driver's streaming worker, where the system grants it), or, while the test
// clock is enabled when pacing starts, from a test-clock advance listener, so that a test moves
// the device by exact steps. Either way the tick receives whole transfer periods only; the rest
// of an advance is carried to the next one.
//
// Threads: start and stop from request threads (never from inside a tick); the tick runs on the
// pacing thread or the advancing thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace sim {

class StreamPacer {
public:
    using Tick = std::function<void(uint32_t ms)>;

    ~StreamPacer() { stop(); }

    void start(Tick tick, uint32_t periodMs);
    void stop();

private:
    void onAdvance(uint32_t now);
    void run();

    std::mutex m_mutex; // guards the carried time of the listener mode
    Tick m_tick;
    uint32_t m_period = 1;
    uint32_t m_last = 0;
    uint32_t m_carried = 0;
    int m_listener = 0;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
};

} // namespace sim
