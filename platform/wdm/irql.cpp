/*
 * Keeps the calling thread's interrupt level and stops the process when a level rule is broken.
 * The level is one thread-local value that raising, lowering, checking and the scope class all
 * share. A failed check goes through bugCheck, which logs the reason and hands over to
 * KeBugCheckEx, which logs the stop line and aborts.
 */
#include "platform/wdm/irql.h"

#include "platform/wdm/debug.h"

#include <cstdio>
#include <cstdlib>

namespace platform::wdm {

namespace {

thread_local KIRQL t_irql = PASSIVE_LEVEL;

const char* stopName(ULONG code) {
    switch (code) {
    case IRQL_NOT_GREATER_OR_EQUAL:
        return "IRQL_NOT_GREATER_OR_EQUAL";
    case IRQL_NOT_LESS_OR_EQUAL:
        return "IRQL_NOT_LESS_OR_EQUAL";
    case SPIN_LOCK_ALREADY_OWNED:
        return "SPIN_LOCK_ALREADY_OWNED";
    case SPIN_LOCK_NOT_OWNED:
        return "SPIN_LOCK_NOT_OWNED";
    case NO_MORE_IRP_STACK_LOCATIONS:
        return "NO_MORE_IRP_STACK_LOCATIONS";
    case MULTIPLE_IRP_COMPLETE_REQUESTS:
        return "MULTIPLE_IRP_COMPLETE_REQUESTS";
    case DRIVER_POWER_STATE_FAILURE:
        return "DRIVER_POWER_STATE_FAILURE";
    case BAD_POOL_CALLER:
        return "BAD_POOL_CALLER";
    case DRIVER_VERIFIER_DETECTED_VIOLATION:
        return "DRIVER_VERIFIER_DETECTED_VIOLATION";
    default:
        return "";
    }
}

} // namespace

KIRQL KeGetCurrentIrql() {
    return t_irql;
}

// Raising to the level already held is allowed: a nested scope at DISPATCH_LEVEL saves
// DISPATCH_LEVEL and lowers back to it, and only the outermost one restores the earlier level.
void KeRaiseIrql(KIRQL newIrql, KIRQL* oldIrql) {
    if (newIrql < t_irql)
        bugCheck(IRQL_NOT_GREATER_OR_EQUAL, "KeRaiseIrql to a lower level", t_irql, newIrql);
    *oldIrql = t_irql;
    t_irql = newIrql;
}

void KeLowerIrql(KIRQL newIrql) {
    if (newIrql > t_irql)
        bugCheck(IRQL_NOT_LESS_OR_EQUAL, "KeLowerIrql to a higher level", t_irql, newIrql);
    t_irql = newIrql;
}

void KeBugCheckEx(ULONG code, ULONG_PTR p1, ULONG_PTR p2, ULONG_PTR p3, ULONG_PTR p4) {
    // The longest line fits: with 64-bit arguments printed as 16 digits each, the text before the
    // name takes 99 characters and the longest name 34, so 133 of 160.
    char line[160];
    std::snprintf(line, sizeof line, "*** STOP: 0x%08X (0x%08lX,0x%08lX,0x%08lX,0x%08lX) %s", code,
                  static_cast<unsigned long>(p1), static_cast<unsigned long>(p2),
                  static_cast<unsigned long>(p3), static_cast<unsigned long>(p4), stopName(code));
    writeKernelLine(line);
    std::abort();
}

void bugCheck(ULONG code, const char* why, ULONG_PTR p1, ULONG_PTR p2, ULONG_PTR p3, ULONG_PTR p4) {
    writeKernelLine(std::string("*** kernel: ") + why);
    KeBugCheckEx(code, p1, p2, p3, p4);
}

void requireIrqlAtMost(KIRQL highest, const char* routine) {
    if (t_irql > highest)
        bugCheck(IRQL_NOT_LESS_OR_EQUAL, routine, t_irql, highest);
}

DispatchLevelScope::DispatchLevelScope() {
    KeRaiseIrql(DISPATCH_LEVEL, &m_old);
}

DispatchLevelScope::~DispatchLevelScope() {
    KeLowerIrql(m_old);
}

} // namespace platform::wdm
