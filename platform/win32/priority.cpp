// Process priority classes and the streaming thread's priority on Win32.

#include "platform/kernel/processidentity.h"
#include "platform/kernel/processpriority.h"
#include "platform/kernel/threadpriority.h"

#include "platform/win32/windows.h"

namespace platform {

namespace {

struct ClassPair {
    PriorityClass platform;
    DWORD win32;
};

constexpr ClassPair kClasses[] = {
    {PriorityClass::Idle, IDLE_PRIORITY_CLASS},     {PriorityClass::BelowNormal, BELOW_NORMAL_PRIORITY_CLASS},
    {PriorityClass::Normal, NORMAL_PRIORITY_CLASS}, {PriorityClass::AboveNormal, ABOVE_NORMAL_PRIORITY_CLASS},
    {PriorityClass::High, HIGH_PRIORITY_CLASS},     {PriorityClass::Realtime, REALTIME_PRIORITY_CLASS},
};

} // namespace

bool setPriorityClass(PriorityClass priority) {
    for (const ClassPair& pair : kClasses)
        if (pair.platform == priority)
            return SetPriorityClass(GetCurrentProcess(), pair.win32);
    return false;
}

PriorityClass getPriorityClass() {
    DWORD current = GetPriorityClass(GetCurrentProcess());
    for (const ClassPair& pair : kClasses)
        if (pair.win32 == current)
            return pair.platform;
    return PriorityClass::Normal;
}

SchedulingClass setThreadPriorityTimeCritical() {
    HANDLE self = GetCurrentThread();
    SetThreadPriority(self, THREAD_PRIORITY_TIME_CRITICAL);
    return GetThreadPriority(self) == THREAD_PRIORITY_TIME_CRITICAL ? SchedulingClass::RealTime
                                                                    : SchedulingClass::Normal;
}

ProcessIdentity currentProcess() {
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return {GetCurrentProcessId(), std::uint64_t(created.dwHighDateTime) << 32 | created.dwLowDateTime};
}

} // namespace platform
