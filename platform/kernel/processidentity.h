#pragma once

// A process as records shared between programs name it: its number and when it started, so that
// a record naming a process that has ended is not taken for a later process given the same number.
//
// Threads: any thread.

#include <cstdint>

namespace platform {

struct ProcessIdentity {
    std::uint32_t id = 0;
    std::uint64_t started = 0; // in the system's own ticks since it booted; only compared

    bool operator==(const ProcessIdentity&) const = default;
};

ProcessIdentity currentProcess();
// The process that has the number now; a zero identity when none has.
ProcessIdentity processWithId(std::uint32_t id);
// False once the process has ended (also while its parent has not yet collected it), and when its
// number now belongs to another process.
bool processAlive(const ProcessIdentity& process);

} // namespace platform
