#pragma once

// Reading an INF file of the machine into its parsed form. Internal to the device layer.

#include "platform/devices/inf_parser.h"

#include <filesystem>
#include <optional>
#include <string>

namespace platform::devices {

// By Windows path; nothing with the last error set (and `errorLine` for a syntax error).
std::optional<InfFile> readInfFile(const std::string& windowsPath, std::uint32_t& errorLine);
// By Linux path, for the in-box drivers outside any machine.
std::optional<InfFile> readInfHostFile(const std::filesystem::path& file, std::uint32_t& errorLine);

} // namespace platform::devices
