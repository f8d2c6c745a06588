#pragma once

// Semaphores (the roles of CreateSemaphoreA and ReleaseSemaphore); waitForSingleObject (event.h)
// takes one unit of the count.
//
// A named semaphore is one object for every program working in the current machine: while any of
// them holds a handle to the name, createSemaphore in another one answers with a handle and the
// last error ERROR_ALREADY_EXISTS, as the system does, and the name is free again once the last
// program holding it has closed its handles or ended (however it ended). Names compare with
// letter case, as the system's object names do. The count is kept per program: releases and
// waits act on the program's own object, which is all that programs asking "does this name
// exist?" need. Without a current machine a name is known in the process only.
//
// Threads: any thread.

#include "platform/kernel/handle.h"

#include <cstdint>
#include <string>

namespace platform {

// 0 with the last error set on failure: ERROR_INVALID_PARAMETER for counts out of order. On
// success the last error is ERROR_ALREADY_EXISTS when the name existed (its counts are then left
// as they are), else ERROR_SUCCESS. An empty name makes an unnamed semaphore.
Handle createSemaphore(std::int32_t initialCount, std::int32_t maximumCount, const std::string& name);

// Adds `count` (at least 1) to the count; fails with ERROR_TOO_MANY_POSTS, changing nothing, when
// that would pass the maximum. `previous` may be null.
bool releaseSemaphore(Handle semaphore, std::int32_t count, std::int32_t* previous);

} // namespace platform
