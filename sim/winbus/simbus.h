#pragma once

// The published interface of the simulated USB bus for Windows (simbus.sys): the control requests
// on the bus's own device, which simbus.exe sends, and the record they answer with. Shared by the
// driver, the program and the tests, as a driver's header would be. Buffered requests; all
// multi-byte fields little-endian.

#include <cstdint>

namespace simbus {

// The bus device and the link programs open it by ("\\.\ArcusSimBus").
inline constexpr char kDeviceName[] = "\\Device\\ArcusSimBus";
inline constexpr char kLinkName[] = "\\DosDevices\\ArcusSimBus";
inline constexpr char kProgramPath[] = "\\\\.\\ArcusSimBus";

// Device type FILE_DEVICE_BUS_EXTENDER, buffered, any access; functions 0x900 on.
constexpr std::uint32_t controlCode(std::uint32_t function) {
    return 0x2Au << 16 | function << 2;
}
// In: PlugRequest. The interface arrives in that mode; refused while one is plugged
// (STATUS_DEVICE_ALREADY_ATTACHED), for a mode the bus does not simulate (STATUS_NOT_SUPPORTED)
// and for one the interface does not have (STATUS_INVALID_PARAMETER).
constexpr std::uint32_t IOCTL_SIMBUS_PLUG = controlCode(0x900);
// The interface is pulled out: its requests fail from now on, and the system hears it is gone.
// STATUS_NO_SUCH_DEVICE when none is plugged.
constexpr std::uint32_t IOCTL_SIMBUS_UNPLUG = controlCode(0x901);
// In: PlugRequest. The interface switches to the mode, as its own firmware would: it leaves the
// bus and arrives again under the mode's identity (plugged if it was not; already in that mode,
// nothing changes). Same refusals as plug, bar the first.
constexpr std::uint32_t IOCTL_SIMBUS_MODE = controlCode(0x902);
// Out: BusState.
constexpr std::uint32_t IOCTL_SIMBUS_STATE = controlCode(0x903);
// Out: the whole flash (kFlashBytes), then the EEPROM (kEepromWords words), as the firmware holds
// them; plugged or not, as they outlive a plug.
constexpr std::uint32_t IOCTL_SIMBUS_READ_MEMORY = controlCode(0x904);

inline constexpr std::uint32_t kFlashBytes = 0x4000;
inline constexpr std::uint32_t kEepromWords = 64;
inline constexpr std::uint32_t kMemoryBytes = kFlashBytes + 2 * kEepromWords;

struct PlugRequest {
    std::uint32_t mode; // 1 to 6, the interface's hardware modes
};

struct BusState {
    std::uint32_t plugged;          // 1 while the interface is on the bus
    std::uint32_t mode;             // its mode while plugged, else the last one
    std::uint32_t started;          // 1 while the system has it started
    std::uint32_t plugs;            // arrivals since the bus started
    std::uint32_t vendorTransfers;  // vendor requests the firmware received since the bus started
    std::uint32_t pendingTransfers; // waiting for the busy firmware now
};
static_assert(sizeof(BusState) == 24);

} // namespace simbus
