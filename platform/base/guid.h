#pragma once

// A 128-bit class or interface identifier, laid out as it sits in memory on Windows (four
// little-endian fields, 16 bytes), so that it can travel inside records shared with drivers.
// Text form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    bool operator==(const Guid&) const = default;
};
static_assert(sizeof(Guid) == 16);

// Upper-case hex in braces.
std::string guidToString(const Guid&);
// Accepts the braced form in either letter case; anything else gives nothing.
std::optional<Guid> parseGuid(std::string_view text);

} // namespace platform
