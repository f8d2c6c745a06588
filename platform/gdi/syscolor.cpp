/*
 * Answers colour queries from a fixed table indexed by the system colour number, with no state and
 * no query to the desktop.
 */
#include "platform/gdi/syscolor.h"

#include <array>

namespace platform {

namespace {

// Red goes in the low byte: rgb(16, 132, 208), entry 27, is 0x00D08410.
constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | g << 8 | b << 16;
}

// The classic standard scheme, by index; index 25 is unused by the system.
constexpr std::array<std::uint32_t, 29> kScheme{
    rgb(192, 192, 192), rgb(0, 128, 128),   rgb(0, 0, 128),     rgb(128, 128, 128), rgb(192, 192, 192),
    rgb(255, 255, 255), rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(255, 255, 255),
    rgb(192, 192, 192), rgb(192, 192, 192), rgb(128, 128, 128), rgb(0, 0, 128),     rgb(255, 255, 255),
    rgb(192, 192, 192), rgb(128, 128, 128), rgb(128, 128, 128), rgb(0, 0, 0),       rgb(192, 192, 192),
    rgb(255, 255, 255), rgb(0, 0, 0),       rgb(223, 223, 223), rgb(0, 0, 0),       rgb(255, 255, 225),
    rgb(0, 0, 0),       rgb(0, 0, 255),     rgb(16, 132, 208),  rgb(181, 181, 181),
};

} // namespace

// Valid indices are 0 to 28; -1 or 29 gives 0. Index 25 passes the check and reads its black
// filler entry.
std::uint32_t getSysColor(int index) {
    if (index < 0 || index >= int(kScheme.size()))
        return 0;
    return kScheme[std::size_t(index)];
}

} // namespace platform
