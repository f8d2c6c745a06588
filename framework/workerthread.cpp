#include "framework/workerthread.h"

namespace fw {

CWorkerThread::~CWorkerThread() {
    Join();
}

bool CWorkerThread::Start() {
    if (m_thread.joinable())
        return false;
    m_running = true;
    m_thread = std::thread([this] {
        m_exitCode = Run();
        m_running = false;
    });
    return true;
}

void CWorkerThread::Join() {
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

int CWorkerThread::Run() {
    return m_work ? m_work() : 0;
}

} // namespace fw
