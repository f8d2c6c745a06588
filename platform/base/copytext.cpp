/*
 * Cuts text to fit a caller's buffer: with a size of 4, "abcdef" becomes "abc" plus the NUL, and 3
 * comes back.
 */
#include "platform/base/copytext.h"

#include <algorithm>
#include <cstring>

namespace platform {

std::size_t copyText(std::string_view text, char* buffer, std::size_t size) {
    if (!buffer || size == 0)
        return 0;
    std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

} // namespace platform
