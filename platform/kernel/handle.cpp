/*
 * Keeps kernel objects in one mutex-guarded map from 32-bit handle to shared pointer. Inserting
 * picks a free multiple of 4, lookup copies the pointer out, and closing or removing moves it out
 * before erasing the entry. The last owner destroys the object, which may be a caller still using
 * it.
 */
#include "platform/kernel/handle.h"

#include "platform/base/lasterror.h"
#include "platform/base/winerror.h"

#include <mutex>
#include <unordered_map>

namespace platform {

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<Handle, std::shared_ptr<KernelObject>> objects;
    Handle next = 4;
};

HandleTable& table() {
    static HandleTable* instance = new HandleTable; // never destroyed: handles may be closed at exit
    return *instance;
}

} // namespace

Handle insertHandle(std::shared_ptr<KernelObject> object) {
    if (!object)
        return 0;
    auto& t = table();
    std::lock_guard lock(t.mutex);
    // After 2^30 handles the counter wraps; skip values still in use.
    for (std::uint32_t tries = 0; tries < 0x40000000u; ++tries) {
        Handle handle = t.next;
        t.next += 4;
        // From 0xFFFFFFFC the step of 4 overflows to 0, the failure value, so counting restarts at
        // 4.
        if (t.next == 0)
            t.next = 4;
        // Passes a copy, so a refused emplace leaves the object intact for the next try.
        if (t.objects.emplace(handle, object).second)
            return handle;
    }
    return 0;
}

std::shared_ptr<KernelObject> lookupHandle(Handle handle) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(handle);
    return it == t.objects.end() ? nullptr : it->second;
}

std::shared_ptr<KernelObject> removeHandle(Handle handle) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(handle);
    if (it == t.objects.end())
        return nullptr;
    // Moved out so that a last reference ends with the caller, after the lock is released.
    auto object = std::move(it->second);
    t.objects.erase(it);
    return object;
}

bool closeHandle(Handle handle) {
    std::shared_ptr<KernelObject> object;
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        auto it = t.objects.find(handle);
        // closableByCloseHandle runs with the table locked, so an override must not call the
        // handle functions: the mutex is not recursive.
        if (it == t.objects.end() || !it->second->closableByCloseHandle()) {
            setLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        object = std::move(it->second);
        t.objects.erase(it);
    }
    // The object goes away here, outside the lock: a device file's close reaches its driver.
    return true;
}

} // namespace platform
