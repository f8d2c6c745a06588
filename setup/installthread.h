#pragma once

// The setup's worker thread: it runs its owner's procedure (DoInstall or DoUninstall) and ends.
// The dialog's thread starts it, waits until it has started, then animates its progress bar and
// handles window messages while running() holds.
//
// Threads: start, running and join on the dialog's thread; the procedure on the worker.

#include <atomic>
#include <functional>
#include <thread>

namespace setup {

class InstallThread {
public:
    InstallThread() = default;
    ~InstallThread() { join(); }
    InstallThread(const InstallThread&) = delete;
    InstallThread& operator=(const InstallThread&) = delete;

    // Returns once the worker has started.
    void start(std::function<void()> procedure);
    // Until the procedure has returned.
    bool running() const { return m_running.load(std::memory_order_acquire); }
    void join();

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_started{false};
};

} // namespace setup
