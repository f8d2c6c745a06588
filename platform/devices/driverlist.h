#pragma once

// Class-driver lists: every model of the installed INF files, as the system lists drivers when it
// searches its INF files. Internal to the device layer (setupapi.h is the public face).

#include "platform/base/guid.h"
#include "platform/devices/setupapi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::devices {

struct ListedDriver {
    std::string description;  // the model line's key
    std::string manufacturer; // the [Manufacturer] line's key
    std::string provider;     // [Version] Provider
    std::uint64_t date = 0;   // FILETIME
    std::uint64_t version = 0;
};

// The drivers of the setup class (all classes when none is given). Writes each INF's precompiled
// form beside it.
std::vector<ListedDriver> buildClassDriverList(const std::optional<Guid>& setupClass);
void fillDriverInfo(const ListedDriver& driver, SpDrvinfoData& info);

// "mm/dd/yyyy,w.x.y.z" as FILETIME and packed version; zero for what cannot be read.
std::uint64_t driverDateOf(const std::string& driverVer);
std::uint64_t driverVersionOf(const std::string& driverVer);

} // namespace platform::devices
