#include "platform/devices/inf_text.h"

#include <algorithm>
#include <cstdint>

namespace platform::devices {

namespace {

// The system looks at no more than this many characters of a file of unknown kind.
constexpr std::size_t kProbeUnits = 256;

std::uint16_t unitAt(std::string_view bytes, std::size_t index) {
    auto low = static_cast<unsigned char>(bytes[2 * index]);
    auto high = static_cast<unsigned char>(bytes[2 * index + 1]);
    return static_cast<std::uint16_t>(low | high << 8);
}

bool isByteSwappedControl(std::uint16_t unit) {
    return unit == 0x0D00 || unit == 0x0A00 || unit == 0x0900 || unit == 0x2000;
}

std::string narrowed(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
        std::uint16_t unit = unitAt(bytes, i);
        text += unit < 0x100 ? static_cast<char>(unit) : '?';
    }
    return text;
}

} // namespace

// An odd length, a byte-swapped mark or byte-swapped line ends and blanks say it is not; a mark,
// or a character with a zero byte in either half, says it is.
bool looksLikeUtf16(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return false;
    std::string_view probe = bytes;
    if (probe.back() == '\0')
        probe.remove_suffix(1); // a final NUL says nothing either way
    std::size_t units = std::min(probe.size() / 2, kProbeUnits);
    if (unitAt(bytes, 0) == 0xFFFE)
        return false;
    bool zeroByte = false;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint16_t unit = unitAt(bytes, i);
        if (isByteSwappedControl(unit))
            return false;
        zeroByte = zeroByte || (unit & 0xFF) == 0 || (unit >> 8) == 0;
    }
    return zeroByte || unitAt(bytes, 0) == 0xFEFF;
}

std::string infText(std::string_view bytes) {
    std::string text;
    if (looksLikeUtf16(bytes)) {
        if (unitAt(bytes, 0) == 0xFEFF)
            bytes.remove_prefix(2);
        text = narrowed(bytes);
    } else {
        if (bytes.size() > 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
            bytes.remove_prefix(3);
        text.assign(bytes);
    }
    if (std::size_t end = text.find('\x1A'); end != std::string::npos)
        text.resize(end);
    return text;
}

} // namespace platform::devices
