#pragma once

// What the installer reads from each INF file of the package before it changes anything: its
// device setup class and the models it installs, whose hardware ids tell which present devices a
// driver of the package already serves.
//
// Threads: any thread.

#include "platform/base/guid.h"

#include <cstddef>
#include <string>
#include <vector>

namespace setup {

inline constexpr std::size_t kMaxModels = 100;

struct InfModel {
    std::string hardwareId;     // the line's second field
    std::string installSection; // its first field
    std::string description;    // its key
    bool found = false;
    bool removed = false;
};

struct InfInfo {
    std::string path; // FolderSource + "\" + the INF's name
    std::string className;
    platform::Guid classGuid;
    std::string modelsSection; // first field of the first [Manufacturer] line
    std::string provider;
    std::string driverVersion; // DriverVer after its first comma
    std::vector<InfModel> models;
};

enum class InfReadResult {
    Ok,
    Unreadable,    // cannot be opened, or lacks a part the installer needs: message 43
    TooManyModels, // more model lines than kMaxModels: message 44
};

// Fills `info` from the file at info.path (a Windows path).
InfReadResult readInfInfo(InfInfo& info);

} // namespace setup
