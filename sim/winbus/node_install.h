#pragma once

// The driver of the interface's device node in a mode, installed before the node arrives, as
// Windows' plug-and-play installs a hardware id it has not seen from its driver store.
//
// Wine's departure, which makes this needed there: Wine 8 installs an arriving node's driver from
// the source its INF copy records, and its first device installation from that INF records the INF
// folder in its place, where the driver's files are not. Every later node of another mode (a mode
// switch) then gets its class but no service, and never starts. Here the node (its instance id
// is the bus's: the mode's device id and port 1) is made and its driver installed from the INF
// beside simbus.exe (simbus install DIR puts them there); a node that has a service is left as it
// is. On Windows the same calls install the driver as its own plug-and-play would.
//
// Threads: simbus.exe's main thread.

#include <cstdint>
#include <string>

namespace simbus {

// False with the reason when the node's driver could not be installed.
bool installNodeDriver(std::uint32_t mode, std::string* error);

} // namespace simbus
