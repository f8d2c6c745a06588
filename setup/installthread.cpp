#include "setup/installthread.h"

namespace setup {

void InstallThread::start(std::function<void()> procedure) {
    Join();
    m_procedure = std::move(procedure);
    m_started.store(false);
    if (!Start())
        return;
    m_started.wait(false);
}

int InstallThread::Run() {
    m_started.store(true);
    m_started.notify_all();
    m_procedure();
    return 0;
}

} // namespace setup
