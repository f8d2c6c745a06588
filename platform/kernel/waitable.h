#pragma once

// Kernel objects a thread can wait on (events, semaphores): waitForSingleObject (event.h) reaches
// each through this one interface.
//
// Threads: any thread.

#include "platform/kernel/handle.h"

#include <cstdint>

namespace platform {

class Waitable : public KernelObject {
public:
    // WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_ABANDONED (event.h); INFINITE waits for ever.
    virtual std::uint32_t wait(std::uint32_t milliseconds) = 0;
};

} // namespace platform
