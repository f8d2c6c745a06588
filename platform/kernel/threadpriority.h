#pragma once

// Thread priority for the streaming worker. The calling thread asks for a real-time scheduling
// class; without the privilege for it the thread keeps its normal class, quietly.

namespace platform {

enum class SchedulingClass {
    Normal,
    RealTime,
};

// Applies to the calling thread; returns the class it runs in afterwards.
SchedulingClass setThreadPriorityTimeCritical();

} // namespace platform
