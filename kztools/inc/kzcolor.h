#pragma once

// KzColor: an RGB colour of one byte per channel. Plain value.

#include <cstdint>

struct KzColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    constexpr KzColor() = default;
    constexpr KzColor(uint8_t r, uint8_t g, uint8_t b) : red(r), green(g), blue(b) {}

    // The system's colour value: red in the low byte, then green, then blue.
    constexpr uint32_t windowsValue() const {
        return uint32_t(red) + uint32_t(green) * 256u + uint32_t(blue) * 65536u;
    }
    static constexpr KzColor fromWindowsValue(uint32_t value) {
        return KzColor(uint8_t(value & 0xFF), uint8_t((value >> 8) & 0xFF), uint8_t((value >> 16) & 0xFF));
    }

    constexpr bool operator==(const KzColor&) const = default;
};
