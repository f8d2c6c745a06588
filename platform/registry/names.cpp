#include "platform/registry/names.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace platform::registry {

namespace {

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Calls `each` with every character of `text` (a negative code point for a sequence that is no
// UTF-8) and the bytes it takes.
template <typename Each> void forEachCharacter(std::string_view text, Each each) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto length = static_cast<std::int64_t>(text.size());
    std::int64_t i = 0;
    while (i < length) {
        std::int64_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        each(c, text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
}

// Windows' upper-case table maps a character only where the mapping goes back again (so "ı",
// "ς", "ǅ" and "ſ" stay as they are) and only within the 16-bit range it is indexed by.
UChar32 windowsUpper(UChar32 c) {
    if (c < 0 || c > 0xFFFF)
        return c;
    UChar32 upper = u_toupper(c);
    if (upper == c || upper > 0xFFFF || u_tolower(upper) != c)
        return c;
    return upper;
}

void appendUtf8(std::string& out, UChar32 c) {
    std::uint8_t bytes[U8_MAX_LENGTH];
    std::int32_t n = 0;
    U8_APPEND_UNSAFE(bytes, n, c);
    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
}

// The UTF-16 units of the upper-cased name, which is what the hive orders subkeys by; a sequence
// that is no UTF-8 counts as the replacement character.
std::u16string orderKey(std::string_view name) {
    std::u16string key;
    key.reserve(name.size());
    forEachCharacter(name, [&](UChar32 c, std::string_view) {
        UChar32 upper = c < 0 ? 0xFFFD : windowsUpper(c);
        if (upper > 0xFFFF) {
            key += static_cast<char16_t>(U16_LEAD(upper));
            key += static_cast<char16_t>(U16_TRAIL(upper));
        } else {
            key += static_cast<char16_t>(upper);
        }
    });
    return key;
}

} // namespace

std::size_t nameLength(std::string_view name) {
    if (isAscii(name))
        return name.size();
    std::size_t count = 0;
    forEachCharacter(name, [&](UChar32, std::string_view) { ++count; });
    return count;
}

// Upper case, as Windows compares, except that the ASCII letters end in lower case: so names of
// ASCII alone fold as they always have. No other character upper-cases to an ASCII letter in
// Windows' table, so nothing merges.
std::string foldName(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    if (isAscii(name)) {
        for (char c : name)
            folded += asciiLower(c);
        return folded;
    }
    forEachCharacter(name, [&](UChar32 c, std::string_view bytes) {
        if (c < 0)
            folded.append(bytes);
        else if (c < 0x80)
            folded += asciiLower(static_cast<char>(c));
        else
            appendUtf8(folded, windowsUpper(c));
    });
    return folded;
}

bool sameName(std::string_view a, std::string_view b) {
    return foldName(a) == foldName(b);
}

int compareNames(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
            char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
            if (x != y)
                return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    int order = orderKey(a).compare(orderKey(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace platform::registry
