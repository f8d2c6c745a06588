#pragma once

// Interrupt request levels and the system's stop. Each thread runs at an IRQL, PASSIVE_LEVEL
// unless it raised itself or the model runs it at DISPATCH_LEVEL (completions from the simulated
// bus's timer, spin-lock holders). The kernel calls check the level they may be called at; a
// driver that breaks a rule stops the system: KeBugCheckEx writes the stop to the debug log and
// ends the process, as the machine would stop. Tests check the rules with death tests.
//
// Threads: the level is per thread.

#include "platform/wdm/types.h"

namespace platform::wdm {

constexpr ULONG IRQL_NOT_GREATER_OR_EQUAL = 0x09;
constexpr ULONG IRQL_NOT_LESS_OR_EQUAL = 0x0A;
constexpr ULONG SPIN_LOCK_ALREADY_OWNED = 0x0F;
constexpr ULONG SPIN_LOCK_NOT_OWNED = 0x10;
constexpr ULONG NO_MORE_IRP_STACK_LOCATIONS = 0x35;
constexpr ULONG MULTIPLE_IRP_COMPLETE_REQUESTS = 0x44;
constexpr ULONG DRIVER_POWER_STATE_FAILURE = 0x9F;
constexpr ULONG BAD_POOL_CALLER = 0xC2;
constexpr ULONG DRIVER_VERIFIER_DETECTED_VIOLATION = 0xC4;

KIRQL NTAPI KeGetCurrentIrql();
// Raising to a lower level, or lowering to a higher one, stops the system.
void NTAPI KeRaiseIrql(KIRQL newIrql, KIRQL* oldIrql);
void NTAPI KeLowerIrql(KIRQL newIrql);

[[noreturn]] void NTAPI KeBugCheckEx(ULONG code, ULONG_PTR p1, ULONG_PTR p2, ULONG_PTR p3, ULONG_PTR p4);

// The model's own checks stop with a line saying which rule broke before the stop code.
[[noreturn]] void bugCheck(ULONG code, const char* why, ULONG_PTR p1 = 0, ULONG_PTR p2 = 0, ULONG_PTR p3 = 0,
                           ULONG_PTR p4 = 0);
// Stops unless the thread runs at `highest` or below.
void requireIrqlAtMost(KIRQL highest, const char* routine);

// Runs the calling thread at DISPATCH_LEVEL for the life of the object, as a deferred procedure
// call does; the simulated bus completes requests from its timer this way.
class DispatchLevelScope {
public:
    DispatchLevelScope();
    ~DispatchLevelScope();
    DispatchLevelScope(const DispatchLevelScope&) = delete;
    DispatchLevelScope& operator=(const DispatchLevelScope&) = delete;

private:
    KIRQL m_old;
};

} // namespace platform::wdm
