#pragma once

// Which driver serves a device, found as the system finds it when a device arrives: the INF files
// installed in the machine's C:\WINDOWS\inf are searched in name order for a model line naming the
// device's hardware id (in any letter case); the model's install section names the service
// (AddService in "<section>.NT.Services" or "<section>.Services") and the file's [Version] the
// device's setup class. A process without a machine sees only the in-box drivers that ship beside
// the platform library (inBoxDriverFolder).
//
// Threads: any thread. Each search reads the files afresh: what Setup installs counts from the
// next arrival on.

#include "platform/base/guid.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::devices {

struct DriverMatch {
    std::filesystem::path inf; // the INF file, as a Linux path
    std::string service;
    std::string setupClass;
    Guid setupClassGuid;
    std::string description; // the model line's key
};

std::optional<DriverMatch> findDriver(const std::string& hardwareId);

// The INF files searched, in the order searched.
std::vector<std::filesystem::path> driverInfFiles();

// The folders shipped beside the platform library that Machine::create copies into a new
// machine's Windows folder: the plain Windows tree, and the drivers every machine but a bare one
// has installed (both laid out as a new machine's Windows folder is: INF/, SYSTEM32/DRIVERS/, ...).
std::filesystem::path plainWindowsFolder();
std::filesystem::path inBoxDriverFolder();

} // namespace platform::devices
