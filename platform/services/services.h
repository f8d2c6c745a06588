#pragma once

// Driver services of the current machine (the part of the service control manager a driver
// installation uses): an entry under HKLM\SYSTEM\CurrentControlSet\Services\<name> telling the
// system how to load the driver. The device layer reads it when a device of the service arrives
// (platform/devices/kernelservice.cpp).
//
// Threads: any thread; each call is a few registry changes.

#include "platform/base/error.h"

#include <cstdint>
#include <string>

namespace platform {

constexpr std::uint32_t SERVICE_KERNEL_DRIVER = 1;
constexpr std::uint32_t SERVICE_DEMAND_START = 3;
constexpr std::uint32_t SERVICE_DISABLED = 4;
constexpr std::uint32_t SERVICE_ERROR_NORMAL = 1;

// Type 1, Start `start`, ErrorControl 1 and ImagePath (e.g. "system32\drivers\kbx3up.sys", below
// the Windows folder). An existing entry is overwritten.
ErrorOr<void> createKernelDriverService(const std::string& name, const std::string& imagePath,
                                        std::uint32_t start = SERVICE_DEMAND_START);

} // namespace platform
