#pragma once

// KzStreamThread: the driver object's streaming worker. The thread runs the driver's worker loop
// at time-critical priority (where the system grants it; otherwise at normal priority, quietly)
// for as long as the run flag stays set.
//
// Threads: start and stop are called on host threads and, when the worker itself removes a device
// or stops the driver, on the worker. Stopped from a host thread, stop waits at most 1000 ms for
// the worker to leave, so that a host stuck in its own callback does not hang its stop; a worker
// that has not left by then is joined when the thread is next started, stopped with stopAndJoin or
// destroyed, never abandoned, because it still uses the driver. Whoever frees what the worker uses
// calls stopAndJoin first. Stopped from the worker itself either call only clears the flag (the
// loop ends at its next test), and started again from the worker it just sets the flag again, so
// the same loop carries on.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class KzStreamThread {
public:
    static constexpr int kJoinTimeoutMs = 1000;

    using Body = std::function<void(KzStreamThread&)>;

    KzStreamThread() = default;
    ~KzStreamThread();
    KzStreamThread(const KzStreamThread&) = delete;
    KzStreamThread& operator=(const KzStreamThread&) = delete;

    // Nothing when already running. `body` runs on the new thread and tests running() itself.
    void start(bool waitMode, Body body);
    // Waits at most kJoinTimeoutMs for the worker.
    void stop();
    // Waits for the worker's end however long the host keeps it; afterwards nothing runs on it.
    void stopAndJoin();

    bool running() const { return m_run.load(std::memory_order_acquire); }
    bool waitMode() const { return m_waitMode.load(std::memory_order_relaxed); }
    bool onWorker() const { return std::this_thread::get_id() == m_id.load(); }

private:
    void run(Body body);
    void join();

    std::thread m_thread;
    std::atomic<std::thread::id> m_id{};
    std::atomic<bool> m_run{false};
    std::atomic<bool> m_waitMode{false};
    // Serialises host threads starting and joining the worker; the worker never takes it.
    std::mutex m_threadMutex;
    std::mutex m_mutex; // guards m_finished for the bounded wait in stop; never taken while switching
    std::condition_variable m_finishedChanged;
    bool m_finished = true;
};
