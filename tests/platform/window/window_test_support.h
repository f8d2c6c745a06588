#pragma once

// Helpers shared by the window tests: a message log, per-procedure window classes, a thread with its
// own window and message loop, and a main-thread pump with a generous deadline.

#include "platform/base/lasterror.h"
#include "platform/time/time.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace windowtest {

using namespace platform;

struct Logged {
    Hwnd hwnd;
    std::uint32_t message;
    WParam wParam;
    LParam lParam;
    bool operator==(const Logged&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Logged& entry) {
    return out << "{hwnd " << entry.hwnd << ", msg 0x" << std::hex << entry.message << ", w 0x"
               << entry.wParam << ", l 0x" << entry.lParam << std::dec << "}";
}

class MessageLog {
public:
    void add(const Logged& entry) {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(entry);
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }
    // The entries whose message is in `messages`, in order.
    std::vector<Logged> only(const std::set<std::uint32_t>& messages) const {
        std::lock_guard lock(m_mutex);
        std::vector<Logged> result;
        for (const Logged& entry : m_entries)
            if (messages.contains(entry.message))
                result.push_back(entry);
        return result;
    }
    int count(Hwnd hwnd, std::uint32_t message) const {
        std::lock_guard lock(m_mutex);
        int n = 0;
        for (const Logged& entry : m_entries)
            n += entry.hwnd == hwnd && entry.message == message;
        return n;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Logged> m_entries;
};

inline MessageLog& log() {
    static MessageLog instance;
    return instance;
}

// Logs every message and leaves the rest to defWindowProc.
inline LResult loggingProc(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    log().add({hwnd, message, wParam, lParam});
    return defWindowProc(hwnd, message, wParam, lParam);
}

// A window class for the procedure, registered on first use.
inline std::string classFor(WndProc proc) {
    char name[64];
    std::snprintf(name, sizeof name, "TestClass%p", reinterpret_cast<void*>(proc));
    if (!registerClass(WindowClass{name, proc, 0, 0})) {
        EXPECT_EQ(lastError(), ERROR_CLASS_ALREADY_EXISTS);
    }
    return name;
}

inline Hwnd makeWindow(WndProc proc = loggingProc, std::uint32_t style = 0, Hwnd parent = 0,
                       Rect rect = {0, 0, 100, 80}) {
    return createWindowEx(0, classFor(proc), "", style, rect.left, rect.top, rect.width(), rect.height(),
                          parent);
}

// Dispatches the calling thread's messages until `done` holds; false when that takes over ten seconds.
inline bool pumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Msg msg;
        while (peekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
            translateMessage(msg);
            dispatchMessage(msg);
        }
        sleepMs(1);
    }
    return true;
}

// Dispatches what is queued now, painting included.
inline void drain() {
    Msg msg;
    while (peekMessage(&msg, 0, 0, 0, PM_REMOVE))
        dispatchMessage(msg);
}

// A thread that creates a hidden top-level window and, once allowed, runs a message loop until it
// gets WM_QUIT.
class WindowThread {
public:
    explicit WindowThread(WndProc proc, bool pumpAtOnce = true) {
        std::promise<std::pair<Hwnd, std::uint32_t>> created;
        auto ready = created.get_future();
        m_pumpFuture = m_pump.get_future().share();
        m_thread = std::thread([this, proc, &created] {
            Hwnd hwnd = makeWindow(proc);
            m_threadId = std::this_thread::get_id();
            created.set_value({hwnd, currentThreadId()});
            m_pumpFuture.wait();
            Msg msg;
            while (getMessage(&msg, 0, 0, 0) > 0) {
                translateMessage(msg);
                dispatchMessage(msg);
            }
            destroyWindow(hwnd);
        });
        auto [hwnd, id] = ready.get();
        m_hwnd = hwnd;
        m_id = id;
        if (pumpAtOnce)
            startPumping();
    }
    ~WindowThread() {
        startPumping();
        postThreadMessage(m_id, WM_QUIT, 0, 0);
        m_thread.join();
    }
    void startPumping() {
        if (!m_started.exchange(true))
            m_pump.set_value();
    }
    Hwnd hwnd() const { return m_hwnd; }
    std::uint32_t id() const { return m_id; }
    std::thread::id threadId() const { return m_threadId; }

private:
    std::promise<void> m_pump;
    std::shared_future<void> m_pumpFuture;
    std::atomic<bool> m_started{false};
    std::thread m_thread;
    std::thread::id m_threadId;
    Hwnd m_hwnd = 0;
    std::uint32_t m_id = 0;
};

} // namespace windowtest
