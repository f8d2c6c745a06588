/*
 * Runs one procedure on a thread and publishes when it starts and ends.
 */
#include "setup/installthread.h"

namespace setup {

void InstallThread::start(std::function<void()> procedure) {
    // Set before the worker exists, so it cannot overwrite the worker's closing false.
    m_running.store(true, std::memory_order_release);
    m_started.store(false);
    m_thread = std::thread([this, procedure = std::move(procedure)] {
        m_started.store(true);
        m_started.notify_all();
        procedure();
        m_running.store(false, std::memory_order_release);
    });
    m_started.wait(false);
}

void InstallThread::join() {
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace setup
