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

// False with the system's error code and the 1-based line of the fault. In 8-bit text of the
// code page (not UTF-8) the no-break space (0xA0) is a blank, as the system reads it.
bool scanInf(std::string_view text, bool utf8, std::vector<InfSection>& sections, std::uint32_t& error,
             std::uint32_t& errorLine);

} // namespace platform::devices
