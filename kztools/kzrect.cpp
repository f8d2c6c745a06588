/*
 * Does rectangle arithmetic that saturates at the int32_t limits instead of overflowing. Edges and
 * sums are computed in 64 bits through rightOf and bottomOf, and clamped narrows them only when a
 * result is stored or returned.
 */
#include "kztools/inc/kzrect.h"

#include <algorithm>

namespace {

int32_t clamped(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int64_t rightOf(const KzRect& rect) {
    return int64_t(rect.x) + rect.width;
}
int64_t bottomOf(const KzRect& rect) {
    return int64_t(rect.y) + rect.height;
}

} // namespace

// Reversed edges give a negative size: left 10 and right 4 make a width of -6.
KzRect KzRect::fromEdges(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return KzRect(left, top, clamped(int64_t(right) - left), clamped(int64_t(bottom) - top));
}

// Negative sides become 0, while positions may stay negative.
KzRect KzRect::withinCoordinateRange() const {
    auto coordinate = [](int32_t value) { return std::clamp(value, -kMaxCoordinate - 1, kMaxCoordinate); };
    auto side = [](int32_t value) { return std::clamp(value, 0, kMaxCoordinate); };
    return KzRect(coordinate(x), coordinate(y), side(width), side(height));
}

int32_t KzRect::right() const {
    return clamped(rightOf(*this));
}

int32_t KzRect::bottom() const {
    return clamped(bottomOf(*this));
}

// The right and bottom edges are exclusive: x 10 with width 5 covers 10 to 14. Comparing with the
// unclamped edge keeps INT32_MAX itself reachable.
bool KzRect::contains(int32_t px, int32_t py) const {
    return px >= x && px < rightOf(*this) && py >= y && py < bottomOf(*this);
}

KzRect KzRect::intersection(const KzRect& other) const {
    if (isEmpty() || other.isEmpty())
        return KzRect();
    int32_t left = std::max(x, other.x);
    int32_t top = std::max(y, other.y);
    int64_t right = std::min(rightOf(*this), rightOf(other));
    int64_t bottom = std::min(bottomOf(*this), bottomOf(other));
    // Rectangles that merely touch share no area and give the default rectangle.
    if (right <= left || bottom <= top)
        return KzRect();
    return KzRect(left, top, clamped(right - left), clamped(bottom - top));
}

void KzRect::inflate(int32_t dx, int32_t dy) {
    x = clamped(int64_t(x) - dx);
    y = clamped(int64_t(y) - dy);
    width = clamped(int64_t(width) + 2 * int64_t(dx));
    height = clamped(int64_t(height) + 2 * int64_t(dy));
}

// The size may turn negative: width 3 deflated by 2 becomes -1.
void KzRect::deflate(int32_t dx, int32_t dy) {
    x = clamped(int64_t(x) + dx);
    y = clamped(int64_t(y) + dy);
    width = clamped(int64_t(width) - 2 * int64_t(dx));
    height = clamped(int64_t(height) - 2 * int64_t(dy));
}

void KzRect::offset(int32_t dx, int32_t dy) {
    x = clamped(int64_t(x) + dx);
    y = clamped(int64_t(y) + dy);
}
