/*
 * Translates a priority class to a nice value for setpriority, and ranges of nice values from
 * getpriority back to a class.
 */
#include "platform/kernel/processpriority.h"

#include <cerrno>
#include <sys/resource.h>

namespace platform {

namespace {

// Nice values of the classes; reading back, each class covers the values down to the next one.
constexpr int kIdleNice = 19;
constexpr int kBelowNormalNice = 10;
constexpr int kAboveNormalNice = -5;
constexpr int kHighNice = -10;
constexpr int kRealtimeNice = -20;

int niceOf(PriorityClass priority) {
    switch (priority) {
    case PriorityClass::Idle:
        return kIdleNice;
    case PriorityClass::BelowNormal:
        return kBelowNormalNice;
    case PriorityClass::AboveNormal:
        return kAboveNormalNice;
    case PriorityClass::High:
        return kHighNice;
    case PriorityClass::Realtime:
        return kRealtimeNice;
    default:
        return 0;
    }
}

} // namespace

// Going back from Idle to Normal takes the nice value from 19 to 0, which the system treats as a
// raise and may refuse.
bool setPriorityClass(PriorityClass priority) {
    return setpriority(PRIO_PROCESS, 0, niceOf(priority)) == 0;
}

PriorityClass getPriorityClass() {
    // -1 is a valid nice value, so only errno, cleared beforehand, tells a failure apart.
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, 0);
    if (errno != 0)
        return PriorityClass::Normal;
    if (nice >= kIdleNice)
        return PriorityClass::Idle;
    if (nice >= kBelowNormalNice)
        return PriorityClass::BelowNormal;
    // Values from 9 down to -4 read as Normal; -5 itself falls through to AboveNormal.
    if (nice > kAboveNormalNice)
        return PriorityClass::Normal;
    if (nice > kHighNice)
        return PriorityClass::AboveNormal;
    if (nice > kRealtimeNice)
        return PriorityClass::High;
    return PriorityClass::Realtime;
}

} // namespace platform
