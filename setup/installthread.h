#pragma once

// The setup's worker thread, a framework worker thread: it runs its owner's procedure
// (DoInstall or DoUninstall) and ends. The dialog's thread starts it, waits until it has started,
// then animates its progress bar and handles window messages while running() holds.
//
// Threads: start, running and join on the dialog's thread; the procedure on the worker.

#include "framework/workerthread.h"

#include <atomic>
#include <functional>

namespace setup {

class InstallThread final : public fw::CWorkerThread {
public:
    InstallThread() = default;
    ~InstallThread() override { Join(); }

    // Returns once the worker has started.
    void start(std::function<void()> procedure);
    // Until the procedure has returned.
    bool running() const { return IsRunning(); }
    void join() { Join(); }

protected:
    int Run() override;

private:
    std::function<void()> m_procedure;
    std::atomic<bool> m_started{false};
};

} // namespace setup
