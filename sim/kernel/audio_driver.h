#pragma once

// The kernel audio driver stand-in as a platform driver, and the simulation's plug panel.
//
// The driver serves the service "arcus12u": each device it serves has a control file (its
// interface path) and a stream file (the path followed by "\IO"). Which devices it serves is the
// machine's business: the installed INF files bind each hardware id to a service (the stand-ins
// in sim/drivers/ bind the interface's audio and ASIO modes and the other products to "arcus12u",
// its firmware-update mode to the flash-update driver's "kbx3up"); a bare machine binds none.
// plugDevice adds a device node with the kernel audio driver's interface and the audio interface
// (KSCATEGORY_AUDIO, under the product's friendly name), both registered by the driver, and the
// USB device interface the bus registers; the firmware-update mode has only the USB device
// interface. unplugDevice pulls it out (streams see device state 1).
//
// Threads: any thread. The returned SimDevice is shared with the driver's open files.

#include "platform/base/error.h"
#include "platform/devices/devicetree.h"
#include "sim/kernel/device_state.h"
#include "sim/kernel/sim_device.h"

#include <memory>
#include <string_view>

namespace sim {

inline constexpr const char* kAudioDriverService = "arcus12u";
inline constexpr const char* kFlashDriverService = "kbx3up";

// Registers the driver once; plugDevice does it itself.
void attachAudioDriver();

// Returns the device-instance number. A state blob's contents (flash, EEPROM, values, mixers) are
// loaded into the new device.
platform::ErrorOr<uint32_t> plugDevice(std::string_view product, int mode);
platform::ErrorOr<uint32_t> plugDevice(std::string_view product, int mode, const DeviceState& state);

// For devices that live in the machine (sim/world/): their number in every program, their state,
// and the link that keeps that state in step with the machine.
struct PlugOptions {
    const DeviceState* state = nullptr;
    uint32_t devInst = 0; // 0: the device tree picks one
    std::shared_ptr<StateLink> link;
};
platform::ErrorOr<uint32_t> plugDevice(std::string_view product, int mode, const PlugOptions& options);

// The device node a product in a personality shows before a driver is bound: hardware id, names,
// interfaces.
platform::devices::DeviceDescription describeDevice(const Product& product, const Personality& personality);
bool unplugDevice(uint32_t devInst);
// Null once the device is unplugged.
std::shared_ptr<SimDevice> pluggedDevice(uint32_t devInst);

} // namespace sim

// Called by the platform when it loads the simulation. Registers the driver and plugs the devices
// attached to the current machine, then follows the machine (sim/world/world_link.h). Without a
// machine it plugs the devices named in ARCUS12_SIM_DEVICES instead ("product:mode" items
// separated by commas, e.g. "arcus12:5,tarvo4").
extern "C" void arcusSimAttach();
