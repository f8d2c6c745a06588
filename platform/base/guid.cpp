/*
 * Converts a Guid to braced text and back. Parsing checks length and punctuation first, so the hex
 * reads at fixed positions stay inside the text.
 */
#include "platform/base/guid.h"

#include "platform/base/hex.h"

#include <cstdio>

namespace platform {

std::string guidToString(const Guid& guid) {
    // 38 characters plus the terminating NUL.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.data1,
                  guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3],
                  guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
    return text;
}

namespace {

// Reads `digits` hex digits at `pos`; false when any of them is not hex.
bool readHex(std::string_view text, std::size_t pos, int digits, std::uint32_t& value) {
    // On failure this holds the digits read so far, so callers use it only after true.
    value = 0;
    for (int i = 0; i < digits; ++i) {
        int digit = hexDigit(text[pos + i]);
        if (digit < 0)
            return false;
        // Each digit moves the earlier ones up four bits: "1A" gives 1, then 16 + 10 = 26.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

} // namespace

std::optional<Guid> parseGuid(std::string_view text) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text[0] != '{' || text[37] != '}')
        return std::nullopt;
    if (text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-')
        return std::nullopt;
    Guid guid;
    std::uint32_t value = 0;
    if (!readHex(text, 1, 8, value))
        return std::nullopt;
    guid.data1 = value;
    if (!readHex(text, 10, 4, value))
        return std::nullopt;
    // Four hex digits reach at most 0xFFFF, so the cast loses nothing.
    guid.data2 = static_cast<std::uint16_t>(value);
    if (!readHex(text, 15, 4, value))
        return std::nullopt;
    guid.data3 = static_cast<std::uint16_t>(value);
    // Two pairs come before the dash at 24 and six after it, hence the step from 22 to 25.
    static constexpr std::size_t kBytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(text, kBytePositions[i], 2, value))
            return std::nullopt;
        guid.data4[i] = static_cast<std::uint8_t>(value);
    }
    return guid;
}

} // namespace platform
