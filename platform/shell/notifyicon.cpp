#include "platform/shell/notifyicon.h"

#include "platform/kernel/processidentity.h"
#include "platform/shell/icon_store.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {

using namespace shell;

namespace {

// Delivers a click the way the taskbar does: the button's press, then its release.
void deliver(const StoredIcon& icon, bool rightButton) {
    if (!icon.callback)
        return;
    std::uint32_t down = rightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
    postMessage(icon.info.window, icon.callback, icon.info.id, down);
    postMessage(icon.info.window, icon.callback, icon.info.id, down + 1);
}

// While the process has icons, a thread fetches the clicks other programs queued for them.
class ClickWatcher {
public:
    ~ClickWatcher() { stop(); }
    void start() {
        std::lock_guard lock(m_mutex);
        if (m_thread.joinable())
            return;
        m_stop = false;
        m_thread = std::thread([this] { run(); });
    }
    void stop() {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run() {
        while (!m_stop) {
            for (auto& [icon, right] : takeClicks())
                deliver(icon, right);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }
    std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

ClickWatcher& watcher() {
    static ClickWatcher instance;
    return instance;
}

bool recordFits(const NOTIFYICONDATAA& data) {
    return data.cbSize == sizeof(NOTIFYICONDATAA) || data.cbSize == NOTIFYICONDATA_V1_SIZE;
}

} // namespace

bool shellNotifyIcon(std::uint32_t message, const NOTIFYICONDATAA& data) {
    if (!recordFits(data) || !isWindow(data.hWnd))
        return false;
    switch (message) {
    case NIM_ADD: {
        StoredIcon icon;
        icon.info.process = currentProcess().id;
        icon.info.window = data.hWnd;
        icon.info.id = data.uID;
        icon.callback = (data.uFlags & NIF_MESSAGE) ? data.uCallbackMessage : 0;
        icon.info.icon = (data.uFlags & NIF_ICON) ? data.hIcon : 0;
        if (data.uFlags & NIF_TIP)
            icon.info.tip = std::string(data.szTip, strnlen(data.szTip, sizeof data.szTip));
        if (!storeIcon(icon))
            return false;
        watcher().start();
        return true;
    }
    case NIM_MODIFY:
        return changeIcon(data.hWnd, data.uID, data);
    case NIM_DELETE: {
        bool dropped = dropIcon(data.hWnd, data.uID);
        if (dropped && !processHasIcons())
            watcher().stop();
        return dropped;
    }
    }
    return false;
}

std::vector<NotifyIconInfo> notifyIcons() {
    std::vector<NotifyIconInfo> icons;
    for (const StoredIcon& icon : storedIcons())
        icons.push_back(icon.info);
    return icons;
}

bool clickNotifyIcon(std::uint32_t process, Hwnd window, std::uint32_t id, bool rightButton) {
    for (const StoredIcon& icon : storedIcons()) {
        if (icon.info.process != process || icon.info.window != window || icon.info.id != id)
            continue;
        if (process == currentProcess().id) {
            deliver(icon, rightButton);
            return true;
        }
        return queueClick(icon.row, rightButton);
    }
    return false;
}

} // namespace platform
