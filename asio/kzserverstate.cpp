/*
 * Keeps process-wide counts and handles in separate atomics, so callers on different threads need
 * no lock; each getter returns the latest stored value, and canUnloadNow combines the two counts.
 */
#include "asio/kzserverstate.h"

#include <atomic>

namespace kzserver {

namespace {

std::atomic<int32_t> g_liveObjects{0};
std::atomic<int32_t> g_serverLocks{0};
std::atomic<platform::Module> g_module{nullptr};
std::atomic<uint32_t> g_platformId{0};
std::atomic<void*> g_systemHandle{nullptr};

} // namespace

void objectCreated() {
    g_liveObjects.fetch_add(1);
}
void objectDestroyed() {
    g_liveObjects.fetch_sub(1);
}
int32_t liveObjects() {
    return g_liveObjects.load();
}

void lockServer(bool lock) {
    g_serverLocks.fetch_add(lock ? 1 : -1);
}
int32_t serverLocks() {
    return g_serverLocks.load();
}

bool canUnloadNow() {
    // Surplus unlocks can take the lock count below zero, which still counts as unlocked, while
    // the object count must be exactly 0.
    return g_serverLocks.load() <= 0 && g_liveObjects.load() == 0;
}

void setModule(platform::Module module, uint32_t platformId) {
    g_module.store(module);
    g_platformId.store(platformId);
}
platform::Module module() {
    return g_module.load();
}
uint32_t platformId() {
    return g_platformId.load();
}

void setSystemHandle(void* handle) {
    g_systemHandle.store(handle);
}
void* systemHandle() {
    return g_systemHandle.load();
}

} // namespace kzserver
