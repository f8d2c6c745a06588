#include "platform/kernel/threadpriority.h"

#include <pthread.h>
#include <sched.h>

namespace platform {

SchedulingClass setThreadPriorityTimeCritical() {
    sched_param param{};
    // Below the top of the range, so kernel threads that must preempt us still can.
    int highest = sched_get_priority_max(SCHED_FIFO);
    param.sched_priority = highest > 10 ? highest - 10 : highest;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
        return SchedulingClass::RealTime;
    return SchedulingClass::Normal;
}

} // namespace platform
