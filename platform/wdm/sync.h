#pragma once

// Kernel events, waits, spin locks and interlocked counts, with the IRQL rules they check:
// waiting for a time at most at APC_LEVEL (a zero timeout at most at DISPATCH_LEVEL), setting an
// event and taking a spin lock at most at DISPATCH_LEVEL, releasing a lock only by its holder,
// never taking a lock the thread already holds.
//
// KEVENT and KSPIN_LOCK are plain storage, as in a device extension: zero-filled memory is made
// one by the initialise call. Event state changes under one dispatcher lock, as the kernel's
// dispatcher database has it.
//
// Threads: any thread.

#include "platform/wdm/types.h"

namespace platform::wdm {

struct KEVENT {
    LONG Type;        // EVENT_TYPE
    LONG SignalState; // changed only under the dispatcher lock
};

using KSPIN_LOCK = ULONG_PTR;

void NTAPI KeInitializeEvent(KEVENT* event, EVENT_TYPE type, BOOLEAN state);
// Returns the previous state. `wait` is accepted for the calling shape and changes nothing.
LONG NTAPI KeSetEvent(KEVENT* event, LONG increment, BOOLEAN wait);
void NTAPI KeClearEvent(KEVENT* event);
LONG NTAPI KeReadStateEvent(KEVENT* event);

// `object` is an event (the only dispatcher object of the model). `timeout` in 100-nanosecond
// units: null waits without limit, 0 only tests, a negative value is relative real time.
// STATUS_SUCCESS, or STATUS_TIMEOUT. A satisfied wait on a synchronization event resets it.
NTSTATUS NTAPI KeWaitForSingleObject(PVOID object, KWAIT_REASON reason, KPROCESSOR_MODE mode,
                                     BOOLEAN alertable, PLARGE_INTEGER timeout);

void NTAPI KeInitializeSpinLock(KSPIN_LOCK* lock);
// Raises to DISPATCH_LEVEL and spins until the lock is free.
void NTAPI KeAcquireSpinLock(KSPIN_LOCK* lock, KIRQL* oldIrql);
void NTAPI KeReleaseSpinLock(KSPIN_LOCK* lock, KIRQL oldIrql);

LONG InterlockedIncrement(LONG* addend);
LONG InterlockedCompareExchange(LONG* destination, LONG exchange, LONG comparand);
LONG InterlockedDecrement(LONG* addend);
PVOID InterlockedExchangePointer(PVOID* target, PVOID value);

} // namespace platform::wdm
