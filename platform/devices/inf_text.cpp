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

bool isControl(std::uint16_t unit) {
    return unit == '\r' || unit == '\n' || unit == '\t' || unit == ' ' || unit == 0x3000;
}

// A NUL character or a non-character: no UTF-16 text has these.
bool isIllegal(std::uint16_t unit) {
    return unit == 0 || unit == 0xFFFE || unit == 0xFFFF;
}

std::uint32_t distance(std::uint8_t a, std::uint8_t b) {
    return a > b ? a - b : b - a;
}

// The wide spaces are blanks to the reader, and narrow to a space as the system's 8-bit text has
// them.
bool isWideSpace(std::uint16_t unit) {
    return (unit >= 0x2000 && unit <= 0x200A) || unit == 0x3000;
}

std::string narrowed(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size() / 2; ++i) {
        std::uint16_t unit = unitAt(bytes, i);
        text += unit < 0x100 ? static_cast<char>(unit) : isWideSpace(unit) ? ' ' : '?';
    }
    return text;
}

} // namespace

// The system's test for text of unknown kind. It is not UTF-16 for an odd length, a byte-swapped
// mark, illegal characters, byte-swapped line ends or blanks, or high bytes that vary more than
// the low ones; it is for a character with a zero byte in either half, low bytes that vary far
// more than the high ones, a mark, line ends or blanks, or text of ASCII alone.
bool looksLikeUtf16(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return false;
    std::size_t size = bytes.back() == '\0' ? bytes.size() - 1 : bytes.size(); // a final NUL says nothing
    std::size_t units = std::min(size / 2, kProbeUnits);
    std::uint16_t first = unitAt(bytes, 0);
    bool notUnicode = first == 0xFFFE;
    bool unicode = first == 0xFEFF;
    std::uint32_t lowSpread = 0, highSpread = 0;
    std::uint8_t lastLow = 0, lastHigh = 0;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint16_t unit = unitAt(bytes, i);
        auto low = static_cast<std::uint8_t>(unit & 0xFF);
        auto high = static_cast<std::uint8_t>(unit >> 8);
        lowSpread += distance(low, lastLow);
        highSpread += distance(high, lastHigh);
        lastLow = low;
        lastHigh = high;
        notUnicode = notUnicode || isIllegal(unit) || isByteSwappedControl(unit);
        unicode = unicode || low == 0 || high == 0 || isControl(unit);
    }
    constexpr std::uint32_t kWeight = 3;
    notUnicode = notUnicode || (highSpread != 0 && lowSpread == 0) || kWeight * lowSpread < highSpread;
    unicode = unicode || (lowSpread < 127 && highSpread == 0) || kWeight * highSpread < lowSpread;
    return unicode && !notUnicode;
}

std::string infText(std::string_view bytes, bool* utf8) {
    *utf8 = false;
    std::string text;
    if (looksLikeUtf16(bytes)) {
        if (unitAt(bytes, 0) == 0xFEFF)
            bytes.remove_prefix(2);
        text = narrowed(bytes);
    } else {
        *utf8 = bytes.size() > 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
        if (*utf8)
            bytes.remove_prefix(3);
        text.assign(bytes);
    }
    if (std::size_t end = text.find('\x1A'); end != std::string::npos)
        text.resize(end);
    return text;
}

} // namespace platform::devices
