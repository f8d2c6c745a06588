#include "platform/wdm/sync.h"

#include "platform/wdm/irql.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform::wdm {

namespace {

struct Dispatcher {
    std::mutex mutex;
    std::condition_variable changed;
};

Dispatcher& dispatcher() {
    static Dispatcher* instance = new Dispatcher; // never destroyed: waits may run during exit
    return *instance;
}

// A non-zero value per thread, for spin-lock ownership.
ULONG_PTR threadToken() {
    // Starts at 1 because 0 in a lock word means free.
    static std::atomic<ULONG_PTR> next{1};
    thread_local ULONG_PTR token = next.fetch_add(1);
    return token;
}

} // namespace

void KeInitializeEvent(KEVENT* event, EVENT_TYPE type, BOOLEAN state) {
    std::lock_guard lock(dispatcher().mutex);
    event->Type = type;
    event->SignalState = state ? 1 : 0;
}

LONG KeSetEvent(KEVENT* event, LONG /*increment*/, BOOLEAN /*wait*/) {
    requireIrqlAtMost(DISPATCH_LEVEL, "KeSetEvent above DISPATCH_LEVEL");
    auto& d = dispatcher();
    LONG previous;
    {
        std::lock_guard lock(d.mutex);
        previous = event->SignalState;
        event->SignalState = 1;
    }
    // Waiters on different events sleep on the same variable; waking just one could pick the wrong
    // thread and leave the right one asleep.
    d.changed.notify_all();
    return previous;
}

void KeClearEvent(KEVENT* event) {
    std::lock_guard lock(dispatcher().mutex);
    event->SignalState = 0;
}

LONG KeReadStateEvent(KEVENT* event) {
    std::lock_guard lock(dispatcher().mutex);
    return event->SignalState;
}

NTSTATUS KeWaitForSingleObject(PVOID waitObject, KWAIT_REASON, KPROCESSOR_MODE, BOOLEAN,
                               PLARGE_INTEGER timeout) {
    auto* object = static_cast<KEVENT*>(waitObject);
    bool mayBlock = !timeout || timeout->QuadPart != 0;
    requireIrqlAtMost(mayBlock ? APC_LEVEL : DISPATCH_LEVEL, "KeWaitForSingleObject at too high an IRQL");
    auto& d = dispatcher();
    std::unique_lock lock(d.mutex);
    auto signalled = [object] { return object->SignalState != 0; };
    if (!timeout) {
        d.changed.wait(lock, signalled);
    } else if (timeout->QuadPart < 0) {
        auto limit = std::chrono::microseconds(-timeout->QuadPart / 10);
        if (!d.changed.wait_for(lock, limit, signalled))
            return STATUS_TIMEOUT;
    } else if (!signalled()) {
        return STATUS_TIMEOUT;
    }
    if (object->Type == SynchronizationEvent)
        object->SignalState = 0;
    return STATUS_SUCCESS;
}

void KeInitializeSpinLock(KSPIN_LOCK* lock) {
    std::atomic_ref<KSPIN_LOCK>(*lock).store(0, std::memory_order_release);
}

void KeAcquireSpinLock(KSPIN_LOCK* lock, KIRQL* oldIrql) {
    requireIrqlAtMost(DISPATCH_LEVEL, "KeAcquireSpinLock above DISPATCH_LEVEL");
    std::atomic_ref<KSPIN_LOCK> word(*lock);
    ULONG_PTR me = threadToken();
    // Relaxed order is enough, since no other thread ever stores this thread's token.
    if (word.load(std::memory_order_relaxed) == me)
        bugCheck(SPIN_LOCK_ALREADY_OWNED, "KeAcquireSpinLock on a lock this thread holds",
                 reinterpret_cast<ULONG_PTR>(lock));
    // Raised before the lock is taken and lowered after it is given up, so the holder stays at
    // DISPATCH_LEVEL throughout.
    KeRaiseIrql(DISPATCH_LEVEL, oldIrql);
    for (;;) {
        // Reset on every turn, because a failed exchange overwrites it with the value found.
        KSPIN_LOCK expected = 0;
        if (word.compare_exchange_weak(expected, me, std::memory_order_acquire))
            return;
        std::this_thread::yield();
    }
}

void KeReleaseSpinLock(KSPIN_LOCK* lock, KIRQL oldIrql) {
    std::atomic_ref<KSPIN_LOCK> word(*lock);
    if (word.load(std::memory_order_relaxed) != threadToken())
        bugCheck(SPIN_LOCK_NOT_OWNED, "KeReleaseSpinLock on a lock this thread does not hold",
                 reinterpret_cast<ULONG_PTR>(lock));
    // Pairs with the acquire in KeAcquireSpinLock, so the next holder sees the writes made under
    // the lock.
    word.store(0, std::memory_order_release);
    KeLowerIrql(oldIrql);
}

LONG InterlockedIncrement(LONG* addend) {
    return std::atomic_ref<LONG>(*addend).fetch_add(1) + 1;
}

LONG InterlockedCompareExchange(LONG* destination, LONG exchange, LONG comparand) {
    // A failed exchange writes the value found into `comparand`, so the old value returns either
    // way: with 5 stored and 3 expected, 5 stays and 5 is returned.
    std::atomic_ref<LONG>(*destination).compare_exchange_strong(comparand, exchange);
    return comparand;
}

LONG InterlockedDecrement(LONG* addend) {
    return std::atomic_ref<LONG>(*addend).fetch_sub(1) - 1;
}

PVOID InterlockedExchangePointer(PVOID* target, PVOID value) {
    return std::atomic_ref<PVOID>(*target).exchange(value);
}

} // namespace platform::wdm
