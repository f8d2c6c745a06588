/*
 * Turns registry value bytes into text for display or for a .reg file, and parses typed text back
 * into numbers and bytes. No state is kept between calls: the unnamed-namespace helpers do the
 * byte and character work, and the functions below them choose a form from the value's type and
 * its bytes. Both output routes check that a DWORD has exactly four bytes before decoding it. Data
 * with no text form goes out as hex.
 */
#include "tools/machine/reg_format.h"

#include "platform/base/hex.h"
#include "platform/registry/names.h"

#include <cstdio>
#include <cstring>

using platform::registry::ValueType;

namespace machine_tool {

namespace {

std::string hexBytes(const std::string& bytes, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char two[3];
        // Without the cast, a signed char of 0x80 would widen to ffffff80 and be cut to "ff" by
        // the three-byte buffer.
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(bytes[i]));
        if (i)
            out += separator;
        out += two;
    }
    return out;
}

// Needs at least four bytes; callers check the size first. Starting at the highest byte, 7b 00 00
// 00 gives 0x7b, which is 123.
std::uint32_t littleEndian32(const std::string& bytes) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return v;
}

// Text up to the first NUL: strings are stored with their terminator.
std::string cString(const std::string& bytes) {
    // With no NUL, find returns npos and substr takes the whole string.
    return bytes.substr(0, bytes.find('\0'));
}

bool isControl(char c) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, don't compare as negative and count
    // as control characters.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

// `escape` followed by two hex digits.
std::string escaped(const char* escape, char c) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%s%02x", escape, static_cast<unsigned char>(c));
    return hex;
}

// A tab becomes \x09, while a backslash or quote only gains a backslash in front.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (isControl(c)) {
            out += escaped("\\x", c);
            continue;
        }
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool plainText(const std::string& text) {
    for (char c : text)
        if (isControl(c))
            return false;
    return true;
}

} // namespace

std::string typeName(ValueType type) {
    // Switching on the number lets a type without a case here still be named: 11 gives
    // REG_TYPE_11.
    switch (static_cast<std::uint32_t>(type)) {
    case 0:
        return "REG_NONE";
    case 1:
        return "REG_SZ";
    case 2:
        return "REG_EXPAND_SZ";
    case 3:
        return "REG_BINARY";
    case 4:
        return "REG_DWORD";
    case 7:
        return "REG_MULTI_SZ";
    default:
        return "REG_TYPE_" + std::to_string(static_cast<std::uint32_t>(type));
    }
}

std::string displayData(ValueType type, const std::string& bytes) {
    if (type == ValueType::Dword && bytes.size() == 4)
        return std::to_string(littleEndian32(bytes));
    if (type == ValueType::Sz || type == ValueType::ExpandSz)
        return cString(bytes);
    return hexBytes(bytes, " ");
}

std::string sectionLine(const std::string& path) {
    std::string out = "[";
    // Escaping '%' itself keeps the form unambiguous: a%b becomes [a%25b].
    for (char c : path)
        out += isControl(c) || c == '%' ? escaped("%", c) : std::string(1, c);
    return out + "]";
}

std::string exportLine(const std::string& name, ValueType type, const std::string& bytes) {
    std::string head = name.empty() ? "@=" : quoted(name) + "=";
    // A DWORD of another size drops to the last form, which keeps its type number: 01 02 gives
    // hex(4):01,02.
    if (type == ValueType::Dword && bytes.size() == 4) {
        char eight[9];
        std::snprintf(eight, sizeof eight, "%08x", littleEndian32(bytes));
        return head + "dword:" + eight;
    }
    // A string with its terminator and nothing after it reads back the same; anything else
    // goes out as bytes so that nothing is lost.
    if (type == ValueType::Sz && !bytes.empty() && bytes.find('\0') == bytes.size() - 1 &&
        plainText(cString(bytes)))
        return head + quoted(cString(bytes));
    if (type == ValueType::Binary)
        return head + "hex:" + hexBytes(bytes, ",");
    char tag[32];
    std::snprintf(tag, sizeof tag, "hex(%x):", static_cast<std::uint32_t>(type));
    return head + tag + hexBytes(bytes, ",");
}

std::optional<std::uint32_t> parseDword(const std::string& text) {
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return std::nullopt;
    // A bare "0x" is too short to count as hex, so it is read as decimal and refused at the 'x'.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    std::uint64_t v = 0;
    for (std::size_t i = hex ? 2 : 0; i < text.size(); ++i) {
        int d = hex ? platform::hexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (d < 0)
            return std::nullopt;
        v = v * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
        // Checked after each digit, so v stays below 2^32 before the next multiplication and the
        // 64-bit sum can't wrap, however long the text.
        if (v > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(v);
}

std::optional<std::string> parseHexBytes(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == ':')
            continue;
        if (platform::hexDigit(c) < 0)
            return std::nullopt;
        digits += c;
    }
    // Separators are already gone, so "0 1" pairs up as the single byte 01. Empty text passes and
    // yields an empty string, not nullopt.
    if (digits.size() % 2)
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes += static_cast<char>(platform::hexDigit(digits[i]) * 16 + platform::hexDigit(digits[i + 1]));
    return bytes;
}

std::string valueNameFromArg(const std::string& arg) {
    return platform::registry::sameName(arg, "(default)") ? std::string() : arg;
}

std::string displayValueName(const std::string& name) {
    return name.empty() ? "(default)" : name;
}

} // namespace machine_tool
