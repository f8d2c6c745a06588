/*
 * Checks the bytes per sample for each bit depth: 20 bits take three bytes, unknown depths give
 * zero.
 */
#include "asio/kzbytespersample.h"

#include <gtest/gtest.h>

TEST(KzBytesPerSample, KnownDepthsAndEverythingElse) {
    static constexpr struct {
        int bits, bytes;
    } Cases[] = {{16, 2}, {20, 3}, {24, 3}, {32, 4}, {0, 0}, {8, 0}, {15, 0}, {17, 0}, {64, 0}, {-16, 0}};
    for (auto [bits, bytes] : Cases)
        EXPECT_EQ(kzBytesPerSample(bits), bytes) << bits << " bits";
}
