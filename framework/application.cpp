#include "framework/application.h"

#include "framework/window.h"

#include "platform/dialog/dialog.h"
#include "platform/window/input.h"
#include "platform/window/message.h"

namespace fw {

namespace {

CApplication* g_application = nullptr;

} // namespace

CApplication::CApplication(std::string name) : m_name(std::move(name)) {
    g_application = this;
}

CApplication::~CApplication() {
    if (g_application == this)
        g_application = nullptr;
}

CApplication* CApplication::current() {
    return g_application;
}

void CApplication::SetArguments(int argc, char** argv) {
    m_arguments.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool CApplication::InitInstance() {
    return true;
}

int CApplication::ExitInstance() {
    return 0;
}

bool CApplication::OnIdle(long) {
    return false;
}

int CApplication::Run() {
    platform::Msg msg;
    long idleCount = 0;
    for (;;) {
        while (!platform::peekMessage(&msg, 0, 0, 0, platform::PM_NOREMOVE))
            if (!OnIdle(idleCount++))
                break;
        if (platform::getMessage(&msg, 0, 0, 0) <= 0)
            break;
        platform::translateMessage(msg);
        platform::dispatchMessage(msg);
        idleCount = 0;
    }
    return ExitInstance();
}

bool PumpWaitingMessages() {
    platform::Msg msg;
    while (platform::peekMessage(&msg, 0, 0, 0, platform::PM_REMOVE)) {
        if (msg.message == platform::WM_QUIT) {
            platform::postQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        platform::Hwnd active = platform::getActiveWindow();
        if (active && platform::isDialogMessage(active, msg))
            continue;
        platform::translateMessage(msg);
        platform::dispatchMessage(msg);
    }
    return true;
}

int runApplication(CApplication& application) {
    if (!application.InitInstance())
        return application.ExitInstance();
    return application.Run();
}

} // namespace fw
