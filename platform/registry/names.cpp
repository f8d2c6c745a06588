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

} // namespace

std::size_t nameLength(std::string_view name) {
    if (isAscii(name))
        return name.size();
    std::size_t count = 0;
    forEachCharacter(name, [&](UChar32, std::string_view) { ++count; });
    return count;
}

// Upper case, as Windows compares, except that the ASCII letters end in lower case: so names of
// ASCII alone fold as they always have, and machines made before other letters were folded keep
// their lookup names. No character upper-cases to a lower-case ASCII letter, so nothing merges.
std::string foldName(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    if (isAscii(name)) {
        for (char c : name)
            folded += asciiLower(c);
        return folded;
    }
    forEachCharacter(name, [&](UChar32 c, std::string_view bytes) {
        if (c < 0) {
            folded.append(bytes);
            return;
        }
        UChar32 upper = u_toupper(c);
        if (upper < 0x80) {
            folded += asciiLower(static_cast<char>(upper));
            return;
        }
        std::uint8_t out[U8_MAX_LENGTH];
        std::int32_t n = 0;
        U8_APPEND_UNSAFE(out, n, upper);
        folded.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(n));
    });
    return folded;
}

bool sameName(std::string_view a, std::string_view b) {
    return foldName(a) == foldName(b);
}

} // namespace platform::registry
