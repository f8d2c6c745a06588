#pragma once

// Events and waiting. An event is manual-reset (stays signalled until reset) or auto-reset (a
// satisfied wait resets it). A driver that owns an event may abandon it when its device vanishes:
// from then on every wait on it returns WAIT_ABANDONED at once.
//
// Threads: any thread may set, reset, abandon or wait on any event. Waits measure real time.

#include "platform/kernel/handle.h"

#include <cstdint>

namespace platform {

constexpr std::uint32_t WAIT_OBJECT_0 = 0;
constexpr std::uint32_t WAIT_ABANDONED = 0x80;
constexpr std::uint32_t WAIT_TIMEOUT = 258;
constexpr std::uint32_t WAIT_FAILED = 0xFFFFFFFF;
constexpr std::uint32_t INFINITE = 0xFFFFFFFF;

// 0 on failure, as CreateEvent returns NULL.
Handle createEvent(bool manualReset, bool initialState);
// False with ERROR_INVALID_HANDLE for a handle that is not an event.
bool setEvent(Handle event);
bool resetEvent(Handle event);
bool abandonEvent(Handle event);

// Events and semaphores (semaphore.h). WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that
// cannot be waited on.
std::uint32_t waitForSingleObject(Handle object, std::uint32_t milliseconds);

} // namespace platform
