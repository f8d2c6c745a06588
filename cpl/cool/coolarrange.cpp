/*
 * Computes a child's new start and end along one axis when its parent's outer size changes,
 * keeping or scaling the gaps as its flags ask.
 */
#include "cpl/cool/coolarrange.h"

namespace cool {

namespace {

int divided(long long numerator, long long denominator) {
    // A zero denominator gives 0 instead of a division fault.
    return denominator != 0 ? int(numerator / denominator) : 0;
}

} // namespace

std::pair<int, int> arrangeExtent(const AxisRecord& r, int outer) {
    const long long L = r.start, R = r.margin, w = r.size, W = outer;
    if (r.keepStart && r.keepEnd)
        return {r.start, int(W - R)};
    if (r.keepStart) {
        if (r.fixedSize)
            return {r.start, int(L + w)};
        return {r.start, int(L + divided((W - L) * w, w + R))};
    }
    if (r.keepEnd) {
        if (r.fixedSize)
            return {int(W - R - w), int(W - R)};
        return {int((W - R) - divided((W - R) * w, w + L)), int(W - R)};
    }
    if (r.fixedSize) {
        int x0 = divided((W - w) * L, R + L);
        return {x0, int(x0 + w)};
    }
    // With start 10, size 30, margin 60 and outer 200, this gives 20 and 80.
    return {divided(L * W, R + L + w), int(W - divided(R * W, R + L + w))};
}

} // namespace cool
