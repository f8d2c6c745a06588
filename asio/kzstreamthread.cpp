// KzStreamThread: starting, stopping and joining the streaming worker.

#include "asio/kzstreamthread.h"

#include "platform/kernel/threadpriority.h"

#include <chrono>

KzStreamThread::~KzStreamThread() {
    m_run.store(false, std::memory_order_release);
    join();
}

void KzStreamThread::start(bool waitMode, Body body) {
    if (running())
        return;
    m_waitMode.store(waitMode, std::memory_order_relaxed);
    if (onWorker()) {
        // Stopped and started again by its own loop: keep looping.
        m_run.store(true, std::memory_order_release);
        return;
    }
    join();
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
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}
