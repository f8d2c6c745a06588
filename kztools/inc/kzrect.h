#pragma once

// KzRect: a rectangle by origin and size, in client coordinates. Plain value.
// A rect with a width or height of 0 or less is empty: it contains no point and meets nothing.
// Edge arithmetic is done in 64 bits and clamped, so rects read from resources cannot overflow.

#include "kztools/inc/kzpoint.h"

#include <cstdint>

struct KzRect {
    // The largest coordinate and size a window of the system holds.
    static constexpr int32_t kMaxCoordinate = 32767;

    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    constexpr KzRect() = default;
    constexpr KzRect(int32_t rx, int32_t ry, int32_t w, int32_t h) : x(rx), y(ry), width(w), height(h) {}
    static KzRect fromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Origin clamped to -32768..32767 and size to 0..32767: what rects from outside (stored records,
    // window rects) are kept to, so that the controls' own arithmetic on them cannot overflow.
    KzRect withinCoordinateRange() const;

    int32_t right() const;  // x + width, one past the last column
    int32_t bottom() const; // y + height, one past the last row
    bool isEmpty() const { return width <= 0 || height <= 0; }

    // x <= px < x + width and y <= py < y + height.
    bool contains(int32_t px, int32_t py) const;
    bool contains(const KzPoint& point) const { return contains(point.x, point.y); }

    bool intersects(const KzRect& other) const { return !intersection(other).isEmpty(); }
    // The common part; all zeros when the two do not overlap.
    KzRect intersection(const KzRect& other) const;

    // Grows by dx on the left and right and by dy on top and bottom; deflate shrinks.
    void inflate(int32_t dx, int32_t dy);
    void deflate(int32_t dx, int32_t dy);
    void inflate(int32_t d) { inflate(d, d); }
    void deflate(int32_t d) { deflate(d, d); }
    void offset(int32_t dx, int32_t dy);

    constexpr bool operator==(const KzRect&) const = default;
};
