// KzStreamThread: starting, stopping and joining the streaming worker.

#include "asio/kzstreamthread.h"

#include "platform/kernel/threadpriority.h"

#include <chrono>

KzStreamThread::~KzStreamThread() {
    m_run.store(false, std::memory_order_release);
    join();
}

void KzStreamThread::start(bool waitMode, Body body) {
    if (onWorker()) {
        // Stopped and started again by its own loop: keep looping.
        m_waitMode.store(waitMode, std::memory_order_relaxed);
        m_run.store(true, std::memory_order_release);
        return;
    }
    std::lock_guard threadLock(m_threadMutex);
    if (running())
        return;
    m_waitMode.store(waitMode, std::memory_order_relaxed);
    // A worker that outlived an earlier bounded stop still uses the driver: it ends first.
    if (m_thread.joinable())
        m_thread.join();
    {
        std::lock_guard lock(m_mutex);
        m_finished = false;
    }
    m_run.store(true, std::memory_order_release);
    m_thread = std::thread(&KzStreamThread::run, this, std::move(body));
}

void KzStreamThread::stop() {
    if (!running())
        return;
    m_run.store(false, std::memory_order_release);
    if (onWorker())
        return;
    std::unique_lock lock(m_mutex);
    bool finished = m_finishedChanged.wait_for(lock, std::chrono::milliseconds(kJoinTimeoutMs),
                                               [this] { return m_finished; });
    lock.unlock();
    if (finished)
        join();
}

void KzStreamThread::stopAndJoin() {
    m_run.store(false, std::memory_order_release);
    join();
}

void KzStreamThread::run(Body body) {
    m_id.store(std::this_thread::get_id());
    // Time-critical where the system allows it; a worker at normal priority still streams.
    platform::setThreadPriorityTimeCritical();
    body(*this);
    m_id.store(std::thread::id());
    std::lock_guard lock(m_mutex);
    m_finished = true;
    m_finishedChanged.notify_all();
}

void KzStreamThread::join() {
    // The worker never waits for itself; it ends when its loop next tests the flag.
    if (onWorker())
        return;
    std::lock_guard threadLock(m_threadMutex);
    if (m_thread.joinable())
        m_thread.join();
}
