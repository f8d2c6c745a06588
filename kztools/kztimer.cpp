// KzTimer: system timers without window, found again by their system timer id.

#include "kztools/inc/kztimer.h"

#include "kztools/inc/kzsortedlist.h"
#include "platform/window/message.h"

#include <mutex>

namespace {

// Every running timer of the process, ordered by system timer id. The list exists while a timer
// runs: it is never torn down at exit, where it must not delete timers that still belong to
// someone, and it is gone once the last timer stops, so that a library unloaded with no timer
// running leaves nothing behind.
struct Registry {
    std::mutex lock; // panels of several host threads may run timers at once
    KzSortedList* timers = nullptr;

    int32_t count() const { return timers ? timers->count() : 0; }
    bool add(KzTimer* timer) {
        if (!timers)
            timers = new KzSortedList;
        return timers->add(timer);
    }
    void remove(KzTimer* timer) {
        if (!timers)
            return;
        timers->remove(timer);
        if (timers->count() == 0) {
            delete timers;
            timers = nullptr;
        }
    }
};

Registry& registry() {
    static Registry instance;
    return instance;
}

// The registered timer with that system id, or null. Call with the lock held.
KzTimer* findLocked(Registry& entries, uintptr_t systemId) {
    for (int32_t i = 0; i < entries.count(); ++i) {
        auto* timer = static_cast<KzTimer*>(entries.timers->at(i));
        if (timer->systemId() == systemId)
            return timer;
    }
    return nullptr;
}

} // namespace

KzTimer::~KzTimer() {
    stopTimer();
}

int32_t KzTimer::compare(const KzObject& other) const {
    auto* timer = dynamic_cast<const KzTimer*>(&other);
    if (!timer || timer->m_systemId == m_systemId)
        return 0;
    return m_systemId < timer->m_systemId ? -1 : 1;
}

bool KzTimer::equals(const KzObject& other) const {
    auto* timer = dynamic_cast<const KzTimer*>(&other);
    return timer && timer->m_systemId == m_systemId;
}

bool KzTimer::setListener(KzTimerListener* listener, int32_t code) {
    if (isRunning())
        return false;
    m_listener = listener;
    m_code = code;
    return true;
}

bool KzTimer::startTimer(uint32_t milliseconds, bool repeating) {
    if (!m_listener || isRunning())
        return false;
    m_running = 1;
    m_repeating = repeating;
    Registry& entries = registry();
    // The event number would replace a thread timer that happens to have that id; two of ours
    // must never share one.
    uintptr_t event = uintptr_t(uint32_t(m_code));
    {
        std::lock_guard guard(entries.lock);
        if (findLocked(entries, event))
            event = 0;
    }
    m_systemId = platform::setTimer(0, event, milliseconds, &KzTimer::timerProc);
    if (!m_systemId) {
        m_running = 0;
        return false;
    }
    bool registered;
    {
        std::lock_guard guard(entries.lock);
        registered = entries.add(this);
    }
    if (!registered) {
        stopTimer();
        return false;
    }
    return true;
}

void KzTimer::stopTimer() {
    if (!isRunning())
        return;
    m_running = 0;
    platform::killTimer(0, m_systemId);
    Registry& entries = registry();
    {
        std::lock_guard guard(entries.lock);
        entries.remove(this);
    }
    m_systemId = 0;
}

int32_t KzTimer::registeredCount() {
    Registry& entries = registry();
    std::lock_guard guard(entries.lock);
    return entries.count();
}

void KzTimer::timerProc(uintptr_t, uint32_t, uintptr_t timerId, uint32_t) {
    KzTimer* timer;
    {
        Registry& entries = registry();
        std::lock_guard guard(entries.lock);
        timer = findLocked(entries, timerId);
    }
    if (timer)
        timer->fire();
}

void KzTimer::fire() {
    if (!isRepeating())
        stopTimer();
    m_listener->onTimer(m_code);
}
