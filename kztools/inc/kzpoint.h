#pragma once

// KzPoint: a position in client coordinates. Plain value.

#include <cstdint>

struct KzPoint {
    int32_t x = 0;
    int32_t y = 0;

    constexpr KzPoint() = default;
    constexpr KzPoint(int32_t px, int32_t py) : x(px), y(py) {}

    constexpr bool operator==(const KzPoint&) const = default;
};
