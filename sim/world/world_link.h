#pragma once

// This program's part in the machine's one world of devices. The devices attached to the current
// machine (platform/machine/attached_devices.h) are plugged into this program's device tree under
// their machine-wide instance numbers, and a watcher thread polls the machine's device revision so
// that devices other programs plug, pull or change reach this program within a fraction of a
// second: as arrival and removal broadcasts on the watcher thread, and as reloaded state.
//
// Lasting state (properties, mixers, flash and EEPROM, test hooks) is written through to the
// machine by each request that changes it, inside one transaction with a re-read of the row, and a
// request that reads it first re-reads the row when the row has moved. Streaming stays with the
// process; only who streams each device, and its glitch counts (reported by the watcher), are
// kept in the machine. A row whose state is damaged is reported in the debug log and not plugged.
//
// Threads: start runs inside the platform's kernel start; syncNow on any thread but not from a
// device-change callback. When the current machine changes (tests), the watcher stops, the old
// machine's devices leave this program, and the new machine's arrive. The watcher is joined at
// exit.

namespace sim::world {

// Plugs the current machine's devices and starts the watcher; false when there is no machine.
bool start();
// One pass of the watcher at once, for a caller that has just changed the machine itself.
void syncNow();

} // namespace sim::world
