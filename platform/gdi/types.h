#pragma once

// Colour and geometry values of the painting layer. Points and rectangles are the ones the window
// functions use (right and bottom edges outside). Values only; usable from any thread.

#include "platform/window/types.h"

#include <algorithm>
#include <cstdint>

namespace platform {

// A colour as the callers store it: red + green * 256 + blue * 65536.
using ColorRef = std::uint32_t;

constexpr ColorRef CLR_INVALID = 0xFFFFFFFF;

constexpr ColorRef rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return ColorRef(r) | ColorRef(g) << 8 | ColorRef(b) << 16;
}
constexpr std::uint8_t redOf(ColorRef c) {
    return c & 0xFF;
}
constexpr std::uint8_t greenOf(ColorRef c) {
    return (c >> 8) & 0xFF;
}
constexpr std::uint8_t blueOf(ColorRef c) {
    return (c >> 16) & 0xFF;
}

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

inline bool ptInRect(const Rect& r, Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

inline Rect intersectRect(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

inline Rect offsetRect(const Rect& r, int dx, int dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

} // namespace platform
