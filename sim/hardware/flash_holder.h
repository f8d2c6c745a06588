#pragma once

// One program at a time updates the interface's flash. The staging buffer is the device's one
// memory and takes the loads of whoever sends them, so two programs updating at once would each
// program the other's bytes and both believe they succeeded. The flash is therefore held by the
// program whose staging load or program command the firmware took last; another program's loads
// and program commands are refused (a stall: its update fails at once) while that program runs and
// has sent one within the last kFlashHoldMs. A holder that has ended, or has paused that long,
// gives way; if it goes on afterwards, it is the one refused. Reads and EEPROM words are never
// held.
//
// The holder is kept with the device's lasting state (device_state.h), so it holds across every
// program of the machine.
//
// Threads: called under the device's lock.

#include "platform/kernel/processidentity.h"

#include <cstdint>

namespace sim {

struct FlashHolder {
    uint32_t process = 0; // 0: nobody holds the flash
    uint64_t started = 0; // the process's start, as platform::ProcessIdentity has it
    uint64_t lastMs = 0;  // its last load or program command, on flashClockMs
    bool operator==(const FlashHolder&) const = default;
};

// Longer than any pause of an update under way: the page and flashtool wait at most 10 ms.
inline constexpr uint64_t kFlashHoldMs = 2000;

// Whether `program` may load or program at `nowMs`; when it may, it holds the flash from now.
bool takeFlash(FlashHolder& holder, const platform::ProcessIdentity& program, uint64_t nowMs);
// Milliseconds on the system's monotonic clock, which every program of the machine shares.
uint64_t flashClockMs();

} // namespace sim
