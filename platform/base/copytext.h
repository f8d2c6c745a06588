#pragma once

// Copies text into a caller's buffer, the way the system's text getters do.
//
// Threads: any thread.

#include <cstddef>
#include <string_view>

namespace platform {

// Copies `text` into a caller's buffer of `size` characters, cut to fit and ended with a NUL;
// the characters copied come back (0 without a buffer).
std::size_t copyText(std::string_view text, char* buffer, std::size_t size);

} // namespace platform
