#pragma once

// Internal: what the display's keyboard means in the window core's terms.

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::screen {

// The virtual key (VK_*) of a display keycode (SDL_Keycode), 0 for keys the system does not use.
std::uint32_t virtualKeyOf(std::int32_t keycode);

// The characters of UTF-8 text in the 8-bit character set that WM_CHAR carries (Windows-1252);
// characters it lacks become '?', malformed bytes are skipped.
std::vector<std::uint8_t> ansiCharactersOf(std::string_view utf8);

} // namespace platform::screen
