#include "asio/kzperformance.h"

#include <gtest/gtest.h>

TEST(PerformanceMode, TableAndFallback) {
    struct Case {
        int mode;
        KzPerformanceMode expected;
    } cases[] = {
        {1, {32, 192, 1, 3}},   {2, {128, 400, 1, 3}},    {3, {128, 800, 2, 3}},
        {4, {256, 1920, 5, 2}}, {5, {1024, 5000, 10, 2}},
    };
    for (const Case& c : cases) {
        KzPerformanceMode mode;
        applyPerformanceMode(c.mode, mode);
        EXPECT_EQ(mode.bufferSize, c.expected.bufferSize) << c.mode;
        EXPECT_EQ(mode.startOffset, c.expected.startOffset) << c.mode;
        EXPECT_EQ(mode.transferLength, c.expected.transferLength) << c.mode;
        EXPECT_EQ(mode.switchLimit, c.expected.switchLimit) << c.mode;
    }

    // An unknown mode changes buffer size and transfer length only.
    KzPerformanceMode mode{32, 192, 1, 3};
    applyPerformanceMode(7, mode);
    EXPECT_EQ(mode.bufferSize, 512);
    EXPECT_EQ(mode.transferLength, 10);
    EXPECT_EQ(mode.startOffset, 192);
    EXPECT_EQ(mode.switchLimit, 3);
}

TEST(PerformanceMode, Latencies) {
    struct Case {
        std::uint32_t rate;
        std::int32_t bufferSize, transferLength;
        std::int32_t input, output;
    } cases[] = {
        {44100, 256, 5, 513, 1796},   // total 2309
        {48000, 128, 1, 223, 446},    // mode 2
        {44100, 32, 1, 160, 197},     // mode 1
        {44100, 1024, 10, 699, 5458}, // mode 5
        {48000, 512, 10, 341, 683},   // outside the table: ratio 2, no addend
        {48000, 128, 2, 276, 793},    // 128 frames with a longer transfer uses the other row
        {22050, 256, 5, 113, 399},    // a rate outside the table adds nothing
    };
    for (const Case& c : cases) {
        KzLatencies l = computeLatencies(c.rate, c.bufferSize, c.transferLength);
        EXPECT_EQ(l.input, c.input) << c.rate << "/" << c.bufferSize;
        EXPECT_EQ(l.output, c.output) << c.rate << "/" << c.bufferSize;
    }
}

TEST(PerformanceMode, SleepInterval) {
    EXPECT_EQ(computeSleepInterval(1024, 44100.0), 11);
    EXPECT_EQ(computeSleepInterval(256, 48000.0), 2);
    EXPECT_EQ(computeSleepInterval(32, 96000.0), 1); // never below 1 ms
}
