#pragma once

// The framework's worker thread: CWorkerThread runs its work (Run, or the function it was given)
// once on a thread of its own, at normal priority. The work talks to windows only through their
// messages and PostCall (window.h).
//
// Ownership: the object owns its thread and waits for it when it goes; a class that overrides Run
// joins in its own destructor, while its part of the object is still there. Threads: Start, Join and
// the destructor on the thread that owns the object; IsRunning from any thread.

#include <atomic>
#include <functional>
#include <thread>

namespace fw {

class CWorkerThread {
public:
    CWorkerThread() = default;
    explicit CWorkerThread(std::function<int()> work) : m_work(std::move(work)) {}
    virtual ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // False while an earlier run has not been joined yet.
    bool Start();
    // Waits for the run to end.
    void Join();
    bool IsRunning() const { return m_running.load(); }
    int ExitCode() const { return m_exitCode.load(); }

protected:
    // The work, on the worker thread; its result is the exit code.
    virtual int Run();

private:
    std::function<int()> m_work;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_exitCode{0};
};

} // namespace fw
