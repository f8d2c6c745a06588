#pragma once

// Kernel handles. Every kernel object a program holds (event, device file, device information
// set) is reached through one process-wide table of 32-bit handle values, so that any handle fits
// the 32-bit fields of records shared with drivers. Values are multiples of 4, never 0 or
// INVALID_HANDLE_VALUE, and are not handed out twice in a process, so a stale value never
// reaches a newer object.
//
// Threads: any thread. The table is locked inside; an object stays alive while a call that looked
// it up still uses it, even if another thread closes the handle meanwhile.

#include <cstdint>
#include <memory>

namespace platform {

using Handle = std::uint32_t;
constexpr Handle INVALID_HANDLE_VALUE = 0xFFFFFFFF;

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Device information sets have their own destroy call and refuse closeHandle, as on Windows.
    virtual bool closableByCloseHandle() const { return true; }
};

// Takes shared ownership; 0 when no value is left.
Handle insertHandle(std::shared_ptr<KernelObject> object);
// Null for 0, INVALID_HANDLE_VALUE and values not in the table.
std::shared_ptr<KernelObject> lookupHandle(Handle handle);

template <typename T> std::shared_ptr<T> lookupHandleAs(Handle handle) {
    return std::dynamic_pointer_cast<T>(lookupHandle(handle));
}

// Takes the handle out of the table without the closableByCloseHandle test; null when unknown.
std::shared_ptr<KernelObject> removeHandle(Handle handle);

// False with ERROR_INVALID_HANDLE for an unknown handle or one of a kind that closeHandle refuses.
bool closeHandle(Handle handle);

} // namespace platform
