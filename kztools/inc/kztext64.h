#pragma once

// The text-64 encoding that carries the packed resources as printable text inside generated
// source files: every three bytes become four characters of a 64-character alphabet of our own
// (digits, letters, '-' and '_', all safe inside a C string literal).
//
// Decoding never fails: a character outside the alphabet stands for the value 255, and text that
// ends inside a group of four yields one byte fewer than the characters present.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kztext64 {

std::string encode(std::span<const uint8_t> bytes);
std::vector<uint8_t> decode(std::string_view text);

// The 6-bit value a character stands for, or 255 outside the alphabet.
uint8_t valueOf(char character);

} // namespace kztext64
