#pragma once

// Plain geometry and colour values of the painting layer. Values only; usable from any thread.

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

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

// Left and top are inside, right and bottom are outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    Rect intersected(const Rect& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
    Rect translated(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const Rect&) const = default;
};

} // namespace platform
