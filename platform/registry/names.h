#pragma once

// How the registry reads key and value names.
//
// Names are UTF-8, the encoding the machine program takes from its command line; the 8-bit names
// the rest of the code passes are plain ASCII, which is UTF-8 as it stands. A byte sequence that
// is not UTF-8 is kept as it is and counts as one character, as a decoder that replaces it would
// count it. Limits are in characters; sizes in the Win32-shaped calls are in bytes (the chars of
// the caller's buffer), so a name may need up to four bytes per character.
//
// Two names are one name when they are equal after each character is upper-cased on its own by
// Windows' table, which holds only the mappings that go back again: "Ä" and "ä" are one name;
// "ß" and "SS", "ı" and "I", "ς" and "σ", "ǅ" and "ǆ" are two. Subkeys are listed in the order of
// their upper-cased UTF-16 names, as the hive keeps them.
//
// Threads: any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::registry {

constexpr std::size_t kMaxKeyNameLength = 255;     // characters of one key name
constexpr std::size_t kMaxValueNameLength = 16383; // characters of one value name
constexpr std::size_t kMaxKeyDepth = 512;          // levels a key may lie below its root

// Buffer sizes that hold any name within the limits with its terminating NUL.
constexpr std::size_t kMaxKeyNameBytes = 4 * kMaxKeyNameLength + 1;
constexpr std::size_t kMaxValueNameBytes = 4 * kMaxValueNameLength + 1;

// The number of characters in `name`.
std::size_t nameLength(std::string_view name);

// The form names are compared and looked up by; equal for names that are one name.
std::string foldName(std::string_view name);

bool sameName(std::string_view a, std::string_view b);

// The hive's order of names: negative, zero (for one name, and for byte sequences that are no
// UTF-8 in the same places) or positive.
int compareNames(std::string_view a, std::string_view b);

} // namespace platform::registry
