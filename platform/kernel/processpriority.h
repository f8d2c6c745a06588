#pragma once

// The process's priority class, as a settings dialog offers it. The classes map onto the host's
// nice values; where the machine may not raise a priority (no privilege for it), the class stays
// as it was, and getPriorityClass reports what the system really runs the process at.
//
// Threads: any thread. The class is the calling thread's scheduling as seen by the system; the
// process's other threads keep theirs.

namespace platform {

enum class PriorityClass { Idle, BelowNormal, Normal, AboveNormal, High, Realtime };

// False when the system refused the change.
bool setPriorityClass(PriorityClass priority);
PriorityClass getPriorityClass();

} // namespace platform
