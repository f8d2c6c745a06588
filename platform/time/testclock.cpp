#include "platform/time/testclock.h"

#include "platform/time/testclock_internal.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

namespace {

struct Entry {
    int id;
    TestClock::Listener listener;
};

struct State {
    std::atomic<bool> enabled{false};
    std::atomic<std::uint32_t> now{0};
    // Held while listeners run, so removal waits for a running advance. Recursive so that a
    // listener may remove listeners.
    std::recursive_mutex listenersMutex;
    std::vector<Entry> listeners;
    int nextId = 1;
};

State& state() {
    static State* instance = new State; // never destroyed: listeners may be removed during exit
    return *instance;
}

} // namespace

std::optional<std::uint32_t> testClockNow() {
    auto& s = state();
    if (!s.enabled.load(std::memory_order_acquire))
        return std::nullopt;
    return s.now.load(std::memory_order_acquire);
}

void TestClock::enable(std::uint32_t startMs) {
    auto& s = state();
    s.now.store(startMs, std::memory_order_release);
    s.enabled.store(true, std::memory_order_release);
}

void TestClock::disable() {
    state().enabled.store(false, std::memory_order_release);
}

bool TestClock::isEnabled() {
    return state().enabled.load(std::memory_order_acquire);
}

void TestClock::advance(std::uint32_t milliseconds) {
    auto& s = state();
    std::lock_guard lock(s.listenersMutex);
    if (!s.enabled.load(std::memory_order_acquire))
        return;
    std::uint32_t now = s.now.load(std::memory_order_relaxed) + milliseconds;
    s.now.store(now, std::memory_order_release);
    // Listeners added during this advance wait for the next one; removed ones are skipped.
    std::vector<int> ids;
    for (auto& entry : s.listeners)
        ids.push_back(entry.id);
    for (int id : ids) {
        auto it =
            std::find_if(s.listeners.begin(), s.listeners.end(), [id](const Entry& e) { return e.id == id; });
        if (it == s.listeners.end())
            continue;
        auto listener = it->listener; // a copy: the entry may go away while it runs
        listener(now);
    }
}

int TestClock::addListener(Listener listener) {
    auto& s = state();
    std::lock_guard lock(s.listenersMutex);
    int id = s.nextId++;
    s.listeners.push_back({id, std::move(listener)});
    return id;
}

void TestClock::removeListener(int id) {
    auto& s = state();
    std::lock_guard lock(s.listenersMutex);
    std::erase_if(s.listeners, [id](const Entry& e) { return e.id == id; });
}

} // namespace platform
