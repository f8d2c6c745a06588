/*
 * Implements events as a mutex, a condition variable and two flags, signalled and abandoned, which
 * waiters test under the mutex. The free functions look a handle up as a shared pointer and then
 * act on the object, so it outlives a concurrent close. Setting wakes waiters, and a satisfied
 * wait on an auto-reset event clears the signal again.
 */
#include "platform/kernel/event.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"
#include "platform/kernel/waitable.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

namespace {

class Event final : public Waitable {
public:
    Event(bool manualReset, bool initialState) : m_manualReset(manualReset), m_signalled(initialState) {}

    void set() {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
        wakeWaiters();
    }

    void reset() {
        std::lock_guard lock(m_mutex);
        m_signalled = false;
    }

    // Nothing clears this flag, reset included. All waiters are woken whatever the reset kind,
    // because each of them must return.
    void abandon() {
        std::lock_guard lock(m_mutex);
        m_abandoned = true;
        m_changed.notify_all();
    }

    std::uint32_t wait(std::uint32_t milliseconds) override {
        std::unique_lock lock(m_mutex);
        auto ready = [this] { return m_signalled || m_abandoned; };
        // INFINITE needs its own branch: taken as a number, 0xFFFFFFFF milliseconds would end
        // after about 49.7 days.
        if (milliseconds == INFINITE)
            m_changed.wait(lock, ready);
        else
            m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
        // Tested first, so abandonment wins over a pending signal and leaves that signal
        // unconsumed.
        if (m_abandoned)
            return WAIT_ABANDONED;
        if (!m_signalled)
            return WAIT_TIMEOUT;
        // Cleared under the same lock that saw it set, so one set lets a single waiter through.
        // Two sets before a wait still count as one.
        if (!m_manualReset)
            m_signalled = false;
        return WAIT_OBJECT_0;
    }

private:
    // An auto-reset event releases one waiter; a manual-reset event all of them.
    void wakeWaiters() {
        if (m_manualReset)
            m_changed.notify_all();
        else
            m_changed.notify_one();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const bool m_manualReset;
    bool m_signalled;
    bool m_abandoned = false;
};

std::shared_ptr<Event> lookupEvent(Handle handle) {
    auto event = lookupHandleAs<Event>(handle);
    if (!event)
        setLastError(ERROR_INVALID_HANDLE);
    return event;
}

} // namespace

Handle createEvent(bool manualReset, bool initialState) {
    Handle handle = insertHandle(std::make_shared<Event>(manualReset, initialState));
    if (handle == 0)
        setLastError(ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

bool setEvent(Handle handle) {
    auto event = lookupEvent(handle);
    if (!event)
        return false;
    event->set();
    return true;
}

bool resetEvent(Handle handle) {
    auto event = lookupEvent(handle);
    if (!event)
        return false;
    event->reset();
    return true;
}

bool abandonEvent(Handle handle) {
    auto event = lookupEvent(handle);
    if (!event)
        return false;
    event->abandon();
    return true;
}

std::uint32_t waitForSingleObject(Handle handle, std::uint32_t milliseconds) {
    // The table lock is free again before the wait starts, so other threads can use handles
    // meanwhile.
    auto object = lookupHandleAs<Waitable>(handle);
    if (!object) {
        setLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->wait(milliseconds);
}

} // namespace platform
