#include "kztools/inc/kztext64.h"

#include <algorithm>
#include <array>

namespace kztext64 {

namespace {

// The one place the assignment lives: a character stands for its index here. Both directions
// derive from this string, so the generator's encoder and the loader's decoder cannot drift apart.
constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz-0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZ";
static_assert(kAlphabet.size() == 64);

constexpr uint8_t kNotInAlphabet = 255;

constexpr std::array<uint8_t, 256> buildDecodeTable() {
    std::array<uint8_t, 256> table{};
    table.fill(kNotInAlphabet);
    for (size_t value = 0; value < kAlphabet.size(); ++value)
        table[static_cast<uint8_t>(kAlphabet[value])] = static_cast<uint8_t>(value);
    return table;
}

constexpr std::array<uint8_t, 256> kDecodeTable = buildDecodeTable();

constexpr bool alphabetHasNoRepeats() {
    for (size_t value = 0; value < kAlphabet.size(); ++value) {
        if (kDecodeTable[static_cast<uint8_t>(kAlphabet[value])] != value)
            return false;
    }
    return true;
}
static_assert(alphabetHasNoRepeats());

} // namespace

uint8_t valueOf(char character) {
    return kDecodeTable[static_cast<uint8_t>(character)];
}

std::string encode(std::span<const uint8_t> bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // A short final group is padded with zero bytes; the decoder's caller never reads them.
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            text += kAlphabet[(group >> shift) & 0x3F];
    }
    return text;
}

std::vector<uint8_t> decode(std::string_view text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() / 4 * 3 + 2);
    for (size_t i = 0; i < text.size(); i += 4) {
        size_t present = std::min<size_t>(4, text.size() - i);
        // Values are summed, not or-ed: an out-of-alphabet 255 spills into its neighbours exactly
        // as the arithmetic says, so every decoder of this text agrees on the result.
        uint32_t group = 0;
        for (size_t k = 0; k < 4; ++k) {
            uint32_t value = k < present ? valueOf(text[i + k]) : 0;
            group += value << (18 - 6 * k);
        }
        const uint8_t groupBytes[3] = {uint8_t(group >> 16), uint8_t(group >> 8), uint8_t(group)};
        bytes.insert(bytes.end(), groupBytes, groupBytes + (present - 1));
    }
    return bytes;
}

} // namespace kztext64
