#pragma once

// The machine's devices as the `machine` program changes and shows them. These change only the
// machine; running programs pick the changes up through their watchers (world_link.h).
//
// Threads: any thread; each call is one transaction on the machine's database.

#include "platform/base/error.h"
#include "platform/machine/attached_devices.h"
#include "platform/machine/device_streams.h"
#include "sim/catalog/products.h"
#include "sim/kernel/device_state.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Machine;
}

namespace sim::world {

// "arcus12, arcus12boot, tarvo4, ..." in catalogue order.
std::string productNames();
// The interface's ASIO mode for a product that has it, else the product's first mode.
int defaultMode(const Product& product);

// Attaches a fresh device, with the hardware-block layout `block` when one is named
// (block_fixtures.h). An unknown product, a mode the product lacks or a layout the device cannot
// have is an error that names what there is.
platform::ErrorOr<platform::AttachedDevice> attach(platform::Machine&, const std::string& product,
                                                   std::optional<int> mode, const std::string& block = {});

// Test hooks kept with the device: "version" (the kernel driver's version answer), "latency"
// (the loopback's latency in frames, beyond the hardware's own), "signal" ("loopback" or "test"), "mode" (the
// hardware mode: the device leaves and arrives again in that mode, with its flash, EEPROM and values), and
// the hardware block's (block_hooks.h). A device whose state is damaged is left alone.
platform::ErrorOr<void> setHook(platform::Machine&, uint32_t instance, const std::string& name,
                                const std::string& value);
// Several hooks as one change of the device, in order: all of them, or none when one is refused.
using HookSetting = std::pair<std::string, std::string>; // name, value
platform::ErrorOr<void> setHooks(platform::Machine&, uint32_t instance,
                                 const std::vector<HookSetting>& settings);
inline constexpr const char* kHookNames = "version=N, latency=FRAMES, signal=loopback|test, mode=N";

// One attached device as a program would see it.
struct DeviceView {
    platform::AttachedDevice row; // without its state bytes
    std::string hardwareId;
    std::vector<std::string> interfacePaths;
    std::string driver;               // as the machine's installed INF files bind it now; empty: none
    bool nodeRemoved = false;         // attached, but its node was removed until the next restart
    std::optional<DeviceState> state; // none when damaged
    std::string problem;              // why the state cannot be loaded
    // Who streams it or streamed it last, with the glitches counted then; none when it has not
    // streamed since it was plugged in.
    std::optional<platform::DeviceStream> stream;
};
platform::ErrorOr<std::vector<DeviceView>> viewDevices(platform::Machine&);

} // namespace sim::world
