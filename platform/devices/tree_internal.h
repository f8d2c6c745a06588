#pragma once

// What the device tree offers the rest of the device layer.

#include "platform/devices/devicechange.h"
#include "platform/devices/devicetree.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace platform::devices {

// A present device reached through one of its interface paths.
struct PathMatch {
    std::uint32_t devInst = 0;
    std::string service;
    std::string subPath; // what followed the interface path, "" or "\..."
    // Cleared when the device goes; files opened on it watch this.
    std::shared_ptr<const std::atomic<bool>> present;
};

// Matches without regard to letter case; "\\.\" works in place of "\\?\". The longest interface
// path that the name starts with wins, and it must end there or be followed by '\'.
std::optional<PathMatch> matchDevicePath(const std::string& name);

// Tells subscribers; for QueryRemove, false as soon as one refuses (the rest are not asked).
bool notifyDeviceChange(const DeviceChange& change);

// Records the node's interfaces in the current machine's registry, as the system keeps them under
// HKLM\SYSTEM\CurrentControlSet\Control\DeviceClasses\{class}\<path>, when a driver serves it
// and they are not there yet.
void registerInterfaceKeys(const DeviceRecord& record);

// Tells the driver of `service`, if one is registered, that the device is gone.
void notifyDriverDeviceRemoved(const std::string& service, std::uint32_t devInst);
// Whether a driver is registered for `service`.
bool hasDriver(const std::string& service);

// The flag a present device's files watch (see PathMatch); null for a device not present.
std::shared_ptr<const std::atomic<bool>> presenceOf(std::uint32_t devInst);

// Kernel-mode drivers (kernelservice.cpp). A device that arrives for a kernel-mode service gets
// its driver loaded and its stack started before its arrival is announced.
void startKernelStack(const DeviceRecord& record);
// "\\.\NAME[\...]" naming a kernel driver's symbolic link "\??\NAME" to a started device.
std::optional<PathMatch> matchKernelLink(const std::string& name);

} // namespace platform::devices
