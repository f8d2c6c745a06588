#pragma once

// The library's process-wide state: the live driver objects and the server locks that
// DllCanUnloadNow answers from, the module it was loaded as, the platform it runs on, and the host's
// system handle from the latest init (the settings panel's parent window).
//
// Threads: any thread; the counts are atomic.

#include "platform/com/module.h"

#include <cstdint>

namespace kzserver {

void objectCreated();
void objectDestroyed();
int32_t liveObjects();

void lockServer(bool lock);
int32_t serverLocks();

bool canUnloadNow();

// Recorded by DllMain at load.
void setModule(platform::Module module, uint32_t platformId);
platform::Module module();
uint32_t platformId();

void setSystemHandle(void* handle);
void* systemHandle();

} // namespace kzserver
