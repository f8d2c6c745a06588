#pragma once

// How the `machine` program writes and reads registry values as text.

#include "platform/registry/registry.h"

#include <optional>
#include <string>

namespace machine_tool {

// "REG_SZ", "REG_DWORD", ...; unknown types as "REG_TYPE_<number>".
std::string typeName(platform::registry::ValueType type);
// REG_DWORD of 4 bytes in decimal, REG_SZ and REG_EXPAND_SZ as text, anything else (a DWORD of
// another size included) as hex bytes separated by spaces.
std::string displayData(platform::registry::ValueType type, const std::string& bytes);
// The line that opens a key's section of a .reg file: [path]. A line break in a key name would
// end the line and let the rest pass for another section, so control characters, and the '%'
// that introduces the escape, are written as %hh.
std::string sectionLine(const std::string& path);
// One line of a .reg file: "name"=data. Quoted names escape '\', '"' and control characters
// (as \xhh); a string holding a control character is written as hex(1) bytes, which reads back.
std::string exportLine(const std::string& name, platform::registry::ValueType type, const std::string& bytes);

// "123" or "0x7b"; nothing for text that is not a 32-bit number.
std::optional<std::uint32_t> parseDword(const std::string& text);
// "01 02 ff", "01,02,ff" or "0102ff"; nothing for odd digit counts or other characters.
std::optional<std::string> parseHexBytes(const std::string& text);

// "(default)", in any case, stands for the empty name of a key's default value.
std::string valueNameFromArg(const std::string& arg);
std::string displayValueName(const std::string& name);

} // namespace machine_tool
