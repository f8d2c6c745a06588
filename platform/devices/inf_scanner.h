#pragma once

// The first pass over an INF file's text: sections of lines, each line its key and fields with
// quotes resolved and continuations joined, before strings are substituted. Internal to the
// device layer; inf_parser.h describes the format.
//
// Threads: any thread.

#include "platform/devices/inf_parser.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::devices {

// False with the system's error code and the 1-based line of the fault.
bool scanInf(std::string_view text, std::vector<InfSection>& sections, std::uint32_t& error,
             std::uint32_t& errorLine);

} // namespace platform::devices
