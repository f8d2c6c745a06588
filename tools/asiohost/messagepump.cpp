// The host's hidden window and message pump.

#include "tools/asiohost/messagepump.h"

#include "platform/time/time.h"
#include "platform/window/constants.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace asiohost {

namespace {

// Keeps one lazily made window and a timed loop that dispatches the calling thread's messages; the
// handle sits in g_window without a lock, so these functions belong on one thread.
constexpr const char* kClassName = "AsioHostWindow";
constexpr uint32_t kIdleMs = 2;

platform::Hwnd g_window = 0;

platform::LResult PLATFORM_CALLBACK hostWindowProc(platform::Hwnd window, uint32_t message,
                                                   platform::WParam wParam, platform::LParam lParam) {
    return platform::defWindowProc(window, message, wParam, lParam);
}

} // namespace

platform::Hwnd hostWindow() {
    if (g_window)
        return g_window;
    platform::WindowClass windowClass;
    windowClass.name = kClassName;
    windowClass.proc = hostWindowProc;
    platform::registerClass(windowClass);
    // A failed creation leaves g_window at 0, so the next call tries again.
    g_window = platform::createWindowEx(0, kClassName, "asiohost", 0, 0, 0, 0, 0, 0);
    return g_window;
}

void destroyHostWindow() {
    if (g_window)
        platform::destroyWindow(g_window);
    g_window = 0;
}

void pumpMessagesFor(uint32_t milliseconds) {
    uint32_t begin = platform::tickCount();
    // The unsigned difference holds when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    while (platform::tickCount() - begin < milliseconds) {
        platform::Msg message{};
        bool any = false;
        // Window 0 means every window of this thread, the driver's included. The queue is emptied
        // before the time is looked at again.
        while (platform::peekMessage(&message, 0, 0, 0, platform::PM_REMOVE)) {
            any = true;
            platform::translateMessage(message);
            platform::dispatchMessage(message);
        }
        if (!any)
            platform::sleepMs(kIdleMs);
    }
}

} // namespace asiohost
