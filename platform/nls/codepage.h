#pragma once

// Text in the system's ANSI code page (the role of WideCharToMultiByte with CP_ACP). The machine's
// code page is Windows-1252 (Western European): characters it has no byte for become '?'.
//
// Threads: any thread; no state.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// `text` in the code page; nothing when it and its terminating zero need more than `capacity`
// bytes, as a fixed buffer of that size could not take it.
std::optional<std::string> toAnsiCodePage(std::u16string_view text, std::size_t capacity);

} // namespace platform
