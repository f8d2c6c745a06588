// Semaphores on Win32: the system's own, named in the session's name space.

#include "platform/kernel/semaphore.h"

#include "platform/win32/windows.h"

#include "platform/win32/handles.h"

namespace platform {

Handle createSemaphore(std::int32_t initialCount, std::int32_t maximumCount, const std::string& name) {
    HANDLE made =
        CreateSemaphoreA(nullptr, initialCount, maximumCount, name.empty() ? nullptr : name.c_str());
    return made ? win32::platformHandle(made) : 0;
}

bool releaseSemaphore(Handle semaphore, std::int32_t count, std::int32_t* previous) {
    LONG before = 0;
    BOOL done = ReleaseSemaphore(win32::win32Handle(semaphore), count, &before);
    if (done && previous)
        *previous = before;
    return done;
}

} // namespace platform
